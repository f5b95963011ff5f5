// The practical control's rules without a window: sequences of presses on the
// parts and on the safety button, and what each press makes the window do.

#include "core/cue_names.h"
#include "core/practical_control.h"
#include "core/practical_rules.h"
#include "core/result_record.h"
#include "core/stages.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using dpu::AssemblyPhase;
using dpu::DisassemblyPhase;
using dpu::PracticalControl;
using dpu::PracticalOutcome;

QPoint centre(const dpu::PartRect& r)
{
    return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}

bool onAnyPart(QPoint p)
{
    for (int part = 1; part <= dpu::PartCount; ++part)
        if (dpu::disassemblyRect(part).contains(p.x(), p.y()) || dpu::assemblyRect(part).contains(p.x(), p.y()))
            return true;
    return false;
}

// The picture's corner lies on no part of either phase.
const QPoint Nothing{0, 0};

const dpu::PartRect& currentRect(const PracticalControl& m)
{
    return m.direction() == DisassemblyPhase ? dpu::disassemblyRect(m.stage()) : dpu::assemblyRect(m.stage() - 1);
}

// The centre of a remaining part other than the one due, off the due part's
// rectangle; none where only the due part remains.
std::optional<QPoint> otherRemainingPart(const PracticalControl& m)
{
    const dpu::PartRect& due = currentRect(m);
    const int s = m.stage();
    if (m.direction() == DisassemblyPhase) {
        for (int part = s + 1; part <= dpu::PartCount; ++part)
            if (const QPoint p = centre(dpu::disassemblyRect(part)); !due.contains(p.x(), p.y()))
                return p;
    } else {
        for (int part = s - 2; part >= 1; --part)
            if (const QPoint p = centre(dpu::assemblyRect(part)); !due.contains(p.x(), p.y()))
                return p;
    }
    return std::nullopt;
}

// A press as the window makes it: the picture it is told to load is shown.
PracticalOutcome press(PracticalControl& m, QPoint p)
{
    PracticalOutcome out = m.press(p.x(), p.y());
    if (out.picture)
        m.stagePictureShown();
    return out;
}

PracticalOutcome pressDue(PracticalControl& m)
{
    return press(m, centre(currentRect(m)));
}

std::string cueName(const char* cue)
{
    return cue ? cue : "(none)";
}

// A fresh control brought by right presses to a phase and stage.
PracticalControl at(int direction, int stage)
{
    PracticalControl m;
    while (!(m.direction() == direction && m.stage() == stage))
        pressDue(m);
    return m;
}

}  // namespace

TEST(PracticalControlRules, PressByPressThroughAWholeRun)
{
    enum Act { Due, Other, None, Safety };
    struct Step {
        Act act;
        const char* cue;  // nullptr: no sound
        int stage, direction;
        int disassemblyScore, assemblyScore;
    };
    const char* right = dpu::cue::RightPart;
    const char* wrong = dpu::cue::Wrong;
    const int D = DisassemblyPhase, A = AssemblyPhase;
    const Step steps[] = {
        {None, nullptr, 1, D, 12, 12},   // on nothing: no sound, no charge
        {Other, wrong, 1, D, 11, 12},    // another remaining part costs a point
        {Other, wrong, 1, D, 11, 12},    // ... once a stage
        {Safety, wrong, 1, D, 11, 12},   // out of turn: the point goes only at the finish
        {Due, right, 2, D, 11, 12},
        {Other, wrong, 2, D, 10, 12},    // a new stage costs again
        {Due, right, 3, D, 10, 12},
        {Due, right, 4, D, 10, 12},
        {Due, right, 5, D, 10, 12},
        {Due, right, 6, D, 10, 12},
        {Due, right, 7, D, 10, 12},
        {Due, right, 8, D, 10, 12},
        {Due, right, 9, A, 10, 12},      // the turn
        {Other, wrong, 9, A, 10, 11},
        {Due, right, 8, A, 10, 11},
        {Due, right, 7, A, 10, 11},
        {Due, right, 6, A, 10, 11},
        {Due, right, 5, A, 10, 11},
        {Due, right, 4, A, 10, 11},
        {Safety, right, 4, A, 10, 11},   // the assembly's right stage
        {Due, right, 3, A, 10, 11},
        {Due, right, 2, A, 10, 11},
        {Due, right, 1, A, 9, 11},       // the finish: no safety done in the disassembly
        {Due, nullptr, 1, A, 9, 11},     // after the finish nothing is left to press
    };
    PracticalControl m;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        PracticalOutcome out;
        switch (s.act) {
        case Due:
            out = m.stage() == 1 && m.direction() == A ? press(m, centre(dpu::assemblyRect(1))) : pressDue(m);
            break;
        case Other:
            ASSERT_TRUE(otherRemainingPart(m));
            out = press(m, *otherRemainingPart(m));
            break;
        case None:
            out = press(m, Nothing);
            break;
        case Safety:
            out = m.safetyPress();
            EXPECT_EQ(out.safetyVisible, false) << "a press hides the button";
            break;
        }
        EXPECT_EQ(cueName(out.cue), cueName(s.cue));
        EXPECT_EQ(out.missed, s.act == Other);
        EXPECT_EQ(m.stage(), s.stage);
        EXPECT_EQ(m.direction(), s.direction);
        EXPECT_EQ(m.disassemblyScore(), s.disassemblyScore);
        EXPECT_EQ(m.assemblyScore(), s.assemblyScore);
        // A right press on a part shows the new stage's picture; nothing else does.
        EXPECT_EQ(out.picture, s.act == Due && s.cue ? std::optional<int>(s.stage) : std::nullopt);
    }
    EXPECT_TRUE(m.finished());
    EXPECT_TRUE(m.assemblySafetyDone());
    EXPECT_FALSE(m.disassemblySafetyDone());
    EXPECT_TRUE(m.disassemblySafetyUsed());
}

TEST(PracticalControlRules, WholeRunsAndWhatTheFinishShowsAndWrites)
{
    struct Case {
        const char* name;
        int disassemblySafety, assemblySafety;  // the stage of each phase's safety press, 0: none
        bool wrongEverywhere;                   // a wrong press before each right one where a wrong part is left
        int disassemblyScore, assemblyScore;
        const char* message;
    };
    const Case cases[] = {
        {"perfect", 2, 4, false, 12, 12,
         "Розбирання - Високий рівень (12 балів).  Збирання - Високий рівень (12 балів). "},
        {"no safety press", 0, 0, false, 11, 11,
         "Розбирання - Високий рівень (11 балів).  Збирання - Високий рівень (11 балів). "},
        // The last stage of each phase leaves only the due part: seven stages
        // can cost a point, and the safety action one more.
        {"wrong everywhere, no safety", 0, 0, true, 4, 4,
         "Розбирання - Середній рівень (4 балів).  Збирання - Середній рівень (4 балів). "},
        {"wrong everywhere, both safety actions", 2, 4, true, 5, 5,
         "Розбирання - Середній рівень (5 балів).  Збирання - Середній рівень (5 балів). "},
        {"safety out of turn in the disassembly", 1, 4, false, 11, 12,
         "Розбирання - Високий рівень (11 балів).  Збирання - Високий рівень (12 балів). "},
        {"safety out of turn in the assembly", 2, 6, false, 12, 11,
         "Розбирання - Високий рівень (12 балів).  Збирання - Високий рівень (11 балів). "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticalControl m;
        std::optional<dpu::PracticalFinish> finish;
        int rightPresses = 0;
        while (!m.finished()) {
            ASSERT_LT(rightPresses, 16);
            const int safetyStage = m.direction() == DisassemblyPhase ? c.disassemblySafety : c.assemblySafety;
            const bool used = m.direction() == DisassemblyPhase ? m.disassemblySafetyUsed() : m.assemblySafetyUsed();
            if (m.stage() == safetyStage && !used)
                m.safetyPress();
            if (c.wrongEverywhere)
                if (const auto p = otherRemainingPart(m))
                    press(m, *p);
            const PracticalOutcome out = pressDue(m);
            ++rightPresses;
            EXPECT_EQ(out.finish.has_value(), m.finished());
            if (out.finish)
                finish = out.finish;
        }
        EXPECT_EQ(rightPresses, 16);
        EXPECT_EQ(m.disassemblyScore(), c.disassemblyScore);
        EXPECT_EQ(m.assemblyScore(), c.assemblyScore);
        ASSERT_TRUE(finish);
        EXPECT_EQ(finish->message, QString::fromUtf8(c.message));
        EXPECT_STREQ(finish->cue, dpu::cue::ControlDone);
        EXPECT_EQ(finish->records[0].kind, dpu::ControlKindDisassembly);
        EXPECT_EQ(finish->records[0].score, c.disassemblyScore);
        EXPECT_EQ(finish->records[1].kind, dpu::ControlKindAssembly);
        EXPECT_EQ(finish->records[1].score, c.assemblyScore);
    }
}

TEST(PracticalControlRules, SafetyButtonJudgedByTheStageBeforeThePress)
{
    struct Case {
        int direction, stage;
        bool safetyUsed;                    // pressed earlier in this phase
        std::optional<bool> visibleAfter;   // none: left as it was
    };
    const int D = DisassemblyPhase, A = AssemblyPhase;
    const Case cases[] = {
        {D, 1, false, std::nullopt}, {D, 4, false, std::nullopt}, {D, 5, false, false}, {D, 8, false, false},
        {D, 1, true, false},         {D, 3, true, false},
        {A, 9, false, false},        {A, 7, false, false},        {A, 6, false, true},  {A, 2, false, true},
        {A, 4, true, false},         {A, 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.direction == D ? "disassembly stage " : "assembly stage ") + std::to_string(c.stage) +
                     (c.safetyUsed ? ", button used" : ""));
        PracticalControl m = at(c.direction, c.stage);
        if (c.safetyUsed)
            m.safetyPress();
        // A press on nothing and a right press are judged alike.
        for (const bool due : {false, true}) {
            PracticalControl copy = m;
            const PracticalOutcome out = due ? pressDue(copy) : press(copy, Nothing);
            EXPECT_EQ(out.safetyVisible, c.visibleAfter) << (due ? "right press" : "press on nothing");
            EXPECT_EQ(out.heading, PracticalControl::heading(c.direction));
        }
    }
}

TEST(PracticalControlRules, TheTurnAndTheFinishPresses)
{
    PracticalControl m = at(DisassemblyPhase, dpu::PartCount);
    PracticalOutcome out = pressDue(m);
    EXPECT_EQ(out.phaseDone, DisassemblyPhase);
    EXPECT_EQ(out.safetyText, QStringLiteral("Натиснути спусковий гачок і поставити автомат на запобіжник"));
    EXPECT_EQ(out.heading, QStringLiteral("РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА")) << "the heading follows the next press";
    EXPECT_EQ(out.picture, dpu::StageCount);
    EXPECT_FALSE(out.finish);
    out = press(m, Nothing);
    EXPECT_EQ(out.heading, QStringLiteral("ЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));

    m = at(AssemblyPhase, 2);
    out = pressDue(m);
    EXPECT_EQ(out.phaseDone, AssemblyPhase);
    EXPECT_FALSE(out.safetyText);
    EXPECT_TRUE(out.finish);
    EXPECT_EQ(out.picture, 1);

    // Left open at stage 1 when the records could not be written: no part
    // is left, every point hits nothing, the safety button is out of turn.
    for (int part = 1; part <= dpu::PartCount; ++part) {
        for (const QPoint p : {centre(dpu::assemblyRect(part)), centre(dpu::disassemblyRect(part))}) {
            out = press(m, p);
            EXPECT_EQ(out.cue, nullptr);
            EXPECT_FALSE(out.finish);
        }
    }
    EXPECT_STREQ(m.safetyPress().cue, dpu::cue::Wrong);
    EXPECT_EQ(m.assemblyScore(), 11) << "the scores stay as the finish left them";
}

TEST(PracticalControlRules, EdgesAndOverlapsOfTheRectangles)
{
    ASSERT_FALSE(onAnyPart(Nothing));
    const dpu::PartRect& magazine = dpu::disassemblyRect(1);
    const int midY = (magazine.y1 + magazine.y2) / 2;
    PracticalControl m;
    // An edge lies outside: the magazine's left edge does nothing.
    EXPECT_EQ(press(m, {magazine.x1, midY}).cue, nullptr);
    EXPECT_EQ(m.stage(), 1);
    EXPECT_STREQ(press(m, {magazine.x1 + 1, midY}).cue, dpu::cue::RightPart);
    EXPECT_EQ(m.stage(), 2);

    // The receiver cover overlaps the return mechanism and the bolt carrier.
    const dpu::PartRect& cover = dpu::disassemblyRect(4);
    auto inside = [](const dpu::PartRect& a, const dpu::PartRect& b) {
        return QPoint{(std::max(a.x1, b.x1) + std::min(a.x2, b.x2)) / 2,
                      (std::max(a.y1, b.y1) + std::min(a.y2, b.y2)) / 2};
    };
    const QPoint coverAndSpring = inside(cover, dpu::disassemblyRect(5));
    const QPoint coverAndCarrier = inside(cover, dpu::disassemblyRect(6));
    const QPoint coverAlone{cover.x1 + 1, cover.y2 - 1};
    ASSERT_TRUE(cover.contains(coverAndSpring.x(), coverAndSpring.y()));
    ASSERT_TRUE(dpu::disassemblyRect(6).contains(coverAndCarrier.x(), coverAndCarrier.y()));
    for (int part = 5; part <= dpu::PartCount; ++part)
        ASSERT_FALSE(dpu::disassemblyRect(part).contains(coverAlone.x(), coverAlone.y())) << part;

    m = at(DisassemblyPhase, 4);
    EXPECT_STREQ(press(m, coverAndSpring).cue, dpu::cue::RightPart) << "the due part comes first";
    EXPECT_EQ(m.stage(), 5);
    EXPECT_EQ(press(m, coverAlone).cue, nullptr) << "the cover is gone";
    EXPECT_STREQ(press(m, coverAndCarrier).cue, dpu::cue::Wrong) << "the bolt carrier is still on";
    EXPECT_EQ(m.disassemblyScore(), 11);
    EXPECT_STREQ(press(m, coverAndSpring).cue, dpu::cue::RightPart);
    EXPECT_EQ(m.stage(), 6);

    // A part already fitted back is nothing to press any more.
    m = at(AssemblyPhase, dpu::StageCount);
    const QPoint gasTube = centre(dpu::assemblyRect(dpu::PartCount));
    EXPECT_STREQ(press(m, gasTube).cue, dpu::cue::RightPart);
    EXPECT_EQ(press(m, gasTube).cue, nullptr);
    EXPECT_EQ(m.assemblyScore(), 12);
}

TEST(PracticalControlRules, AStagePictureThatFailsKeepsThePreviousStagesCharge)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "picture shown" : "picture failed");
        PracticalControl m;
        press(m, *otherRemainingPart(m));
        ASSERT_EQ(m.disassemblyScore(), 11);
        const PracticalOutcome out = m.press(centre(currentRect(m)).x(), centre(currentRect(m)).y());
        ASSERT_EQ(out.picture, 2);
        if (shown)
            m.stagePictureShown();
        press(m, *otherRemainingPart(m));
        EXPECT_EQ(m.stage(), 2);
        EXPECT_EQ(m.disassemblyScore(), shown ? 10 : 11);
    }
}

// What the details log is told: the misses of each stage reached, in the
// order the trainee met them, the safety actions, and the ending.
TEST(PracticalControlRules, WhatTheDetailsLogIsTold)
{
    PracticalControl m = at(DisassemblyPhase, 3);
    const std::optional<QPoint> wrong = otherRemainingPart(m);
    ASSERT_TRUE(wrong);
    ASSERT_TRUE(press(m, *wrong).missed);
    ASSERT_TRUE(press(m, *wrong).missed);
    dpu::AttemptDetails broken = m.details(true, QStringLiteral("15.12.2026"));
    EXPECT_EQ(broken.ended, dpu::EndedAbandoned);
    EXPECT_FALSE(broken.recorded) << "no record without the finish";
    ASSERT_EQ(broken.phases.size(), 1);
    const QList<std::pair<int, int>> upToThree{{1, 0}, {2, 0}, {3, 2}};
    EXPECT_EQ(broken.phases[0].stageMisses, upToThree);
    EXPECT_FALSE(broken.phases[0].seconds);

    while (!m.finished())
        pressDue(m);
    const dpu::AttemptDetails done = m.details(true, QStringLiteral("15.12.2026"));
    EXPECT_EQ(done.ended, dpu::EndedFinished);
    EXPECT_TRUE(done.recorded);
    ASSERT_EQ(done.records.size(), 2);
    EXPECT_EQ(done.records[0].kind, dpu::ControlKindDisassembly);
    EXPECT_EQ(done.records[1].score, m.assemblyScore());
    ASSERT_EQ(done.phases.size(), 2);
    EXPECT_EQ(done.phases[0].stageMisses.size(), dpu::PartCount);
    // The assembly's stages from the disassembled one down to the second.
    ASSERT_EQ(done.phases[1].stageMisses.size(), dpu::StageCount - 1);
    EXPECT_EQ(done.phases[1].stageMisses.first().first, dpu::StageCount);
    EXPECT_EQ(done.phases[1].stageMisses.last().first, 2);
    EXPECT_TRUE(done.phases[0].seconds && done.phases[1].seconds);
    EXPECT_FALSE(m.details(false, QStringLiteral("15.12.2026")).recorded) << "records that failed";
}
