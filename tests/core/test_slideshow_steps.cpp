// The slideshow's way through the stages without a window: forwards, the turn
// at the disassembled rifle, backwards, the turn at the assembled one, and
// round again.

#include "core/slideshow_steps.h"
#include "core/stage_captions.h"
#include "core/stages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives one SlideshowSteps object by hand and compares what each call returns with texts and
// picture names written out here or read from the caption and picture tables. The object is
// stateful: start() puts it at stage 1 and each next() moves one stage in the current direction,
// so the order and number of calls decide what every expectation sees. One test walks two whole
// cycles against a computed list, one pins literal captions around both turns, and one restarts
// midway.
const QString DisassemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА");
const QString AssemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ ЗБИРАННЯ АВТОМАТА ПІСЛЯ НЕПОВНОГО РОЗБИРАННЯ");
const QString DisassemblyHint = QStringLiteral(
    "Для розбирання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть кнопку \"ВИХІД\"");
const QString AssemblyHint = QStringLiteral(
    "Для складання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть кнопку \"ВИХІД\"");

}  // namespace

TEST(SlideshowSteps, TwoCyclesOfSteps)
{
    dpu::SlideshowSteps steps;
    const dpu::SlideshowStep first = steps.start();
    EXPECT_EQ(first.stage, 1);
    EXPECT_FALSE(first.assembly);
    EXPECT_EQ(first.title, DisassemblyTitle);
    EXPECT_EQ(first.caption, QStringLiteral("Автомат у зібраному стані"));
    EXPECT_EQ(first.picture, QStringLiteral("r1.bmp"));

    // Step n of a cycle (1..16) and the stage and texts it shows.
    struct Expected {
        int stage;
        bool assembly;
        int directionAfter;
    };
    // The expected walk is built by rule: stages 2 to 9 going forwards, then 8 down to 1 going
    // back. The direction flips on the step that reaches an end, so stage 9 is listed as
    // disassembly with -1 and stage 1 as assembly with 1.
    std::vector<Expected> cycle;
    for (int s = 2; s <= dpu::StageCount; ++s)
        cycle.push_back({s, false, s == dpu::StageCount ? -1 : 1});
    for (int s = dpu::StageCount - 1; s >= 1; --s)
        cycle.push_back({s, true, s == 1 ? 1 : -1});
    // Nine stages give 8 + 8 steps, as neither end is repeated at its turn.
    ASSERT_EQ(cycle.size(), 16u);

    // start() is not called between the rounds, so round two passes only if the step onto stage 1
    // leaves the object ready to go forwards again.
    for (int round = 1; round <= 2; ++round) {
        int n = 0;
        for (const Expected& e : cycle) {
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(++n));
            const dpu::SlideshowStep step = steps.next();
            EXPECT_EQ(step.stage, e.stage);
            EXPECT_EQ(steps.stage(), e.stage);
            EXPECT_EQ(step.assembly, e.assembly);
            // The texts are chosen by the step's own assembly flag, not by direction(), which at
            // stage 9 is already -1 while the title is still the disassembly one.
            EXPECT_EQ(step.title, e.assembly ? AssemblyTitle : DisassemblyTitle);
            EXPECT_EQ(step.hint, e.assembly ? AssemblyHint : DisassemblyHint);
            EXPECT_EQ(step.caption,
                      e.assembly ? dpu::AssemblyCaptions(e.stage) : dpu::DisassemblyCaptions(e.stage));
            EXPECT_EQ(step.picture, QString::fromUtf8(dpu::stagePicture(e.stage)));
            EXPECT_EQ(steps.direction(), e.directionAfter);
            EXPECT_EQ(steps.shown().caption, step.caption) << "the picture due is this step's";
            EXPECT_EQ(steps.shown().picture, step.picture);
        }
    }
}

TEST(SlideshowSteps, TextsAtTheTurns)
{
    dpu::SlideshowSteps steps;
    steps.start();
    // Seven steps from stage 1 reach stage 8, so the next one lands on stage 9.
    for (int i = 0; i < 7; ++i)
        steps.next();
    // The step that reaches an end still shows the texts of the way it came.
    dpu::SlideshowStep step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Відокремити за допомогою пенала газову трубку з дуловою накладкою. "
                                           "Автомат у розібраному стані"));
    EXPECT_EQ(step.title, DisassemblyTitle);
    EXPECT_EQ(step.picture, QStringLiteral("r9.bmp"));
    step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Приєднати газову трубку з дуловою накладкою"));
    EXPECT_EQ(step.hint, AssemblyHint);
    EXPECT_EQ(step.picture, QStringLiteral("r8.bmp"));
    // From stage 8 four steps back reach stage 4.
    for (int i = 0; i < 4; ++i)
        step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Приєднати кришку ствольної коробкии.  Призвести контрольний постріл і "
                                           "поставити автомат на запобіжник"));
    step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Приєднати шомпол"));
    for (int i = 0; i < 2; ++i)
        step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Приєднати магазин.   Автомат у зібраному стані"));
    EXPECT_EQ(step.picture, QStringLiteral("r1.bmp"));
    step = steps.next();
    EXPECT_EQ(step.caption, QStringLiteral("Відокремити магазин.  Зняти автомат з запобіжника та перевірити "
                                           "відсутність патрона в патроннику"));
    EXPECT_EQ(step.title, DisassemblyTitle);
    EXPECT_EQ(step.picture, QStringLiteral("r2.bmp"));
}

TEST(SlideshowSteps, StartBeginsAfresh)
{
    dpu::SlideshowSteps steps;
    steps.start();
    // Ten steps go up to 9 and back to 7, so start() must reset both the stage and a direction of
    // -1.
    for (int i = 0; i < 10; ++i)
        steps.next();
    const dpu::SlideshowStep first = steps.start();
    EXPECT_EQ(first.stage, 1);
    EXPECT_EQ(steps.direction(), 1);
    EXPECT_EQ(steps.next().stage, 2);
}
