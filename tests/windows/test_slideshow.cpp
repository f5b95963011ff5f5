// The slideshow: sixteen presses of ДАЛІ make one cycle of disassembly and
// assembly; each picture follows its texts one tick later.

#include "tests/windows/fixture.h"

#include "slideshow/slideshow_window.h"
#include "core/stage_captions.h"

#include <QFile>

using forms::Formtren;

namespace {

// Drives the slideshow window by clicking its buttons and calling its timer's tick directly, so no
// case waits for real time. A press changes stage, texts and direction at once and starts the
// timer; the tick that follows loads the stage's picture and stops it. The cases share the global
// Formtren, set either by createForm or by the menu's trenClick, and errors shown on the way
// collect in m_errors. Cases that damage or remove a picture do so before the window is made.
const QString DisassemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА");
const QString AssemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ ЗБИРАННЯ АВТОМАТА ПІСЛЯ НЕПОВНОГО РОЗБИРАННЯ");
const QString DisassemblyHint = QStringLiteral(
    "Для розбирання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть кнопку \"ВИХІД\"");
const QString AssemblyHint = QStringLiteral(
    "Для складання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть кнопку \"ВИХІД\"");

}  // namespace

class SlideshowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
    }
    void TearDown() override
    {
        // The global outlives a single case, so it is cleared here to keep the next case from
        // seeing this one's window.
        Formtren = nullptr;
        WindowTest::TearDown();
    }

    // One press and the tick a second later.
    void step()
    {
        // The click alone leaves the old picture up with the timer running; a second click before
        // the tick would be ignored.
        Formtren->nextpic->click();
        Formtren->Timer.tick();
    }

    static void expectTitleCentred()
    {
        // The reference width is 800, not the window's own 792, and the division drops a half
        // pixel: a label 501 wide belongs at x = 149.
        EXPECT_EQ(Formtren->Label2->x(), (800 - Formtren->Label2->width()) / 2);
    }
};

TEST_F(SlideshowTest, OpensOnTheAssembledRifle)
{
    tk::Application::createForm(Formtren);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(Formtren->windowTitle(), QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    EXPECT_EQ(Formtren->size(), QSize(792, 573));
    EXPECT_EQ(Formtren->Label1->text(), QStringLiteral("Автомат у зібраному стані"));
    EXPECT_EQ(Formtren->Label2->text(), DisassemblyTitle);
    expectTitleCentred();
    // The opening hint is a text of its own, compared literally; DisassemblyHint replaces it at
    // the first press.
    EXPECT_EQ(Formtren->Label3->text(),
              QStringLiteral("Для  розбирання автомата натиснітьт кнопку \"ДАЛІ\",  для виходу натисніть кнопку "
                             "\"ВИХІД\""));
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r1.bmp"));
    EXPECT_EQ(Formtren->Image1->size(), QSize(738, 372));
    // The first picture is loaded while the window is made, so no tick is pending yet.
    EXPECT_FALSE(Formtren->Timer.enabled());
}

TEST_F(SlideshowTest, SixteenPressesMakeOneCycleAndTheSeventeenthStartsAgain)
{
    tk::Application::createForm(Formtren);
    struct Expected {
        int stage;
        bool assembly;  // the texts of this press
    };
    std::vector<Expected> presses;
    // Presses 1 to 8 climb from stage 2 to 9 with the disassembly texts.
    for (int s = 2; s <= 9; ++s)
        presses.push_back({s, false});
    // Presses 9 to 16 come back from 8 to 1. Stages 2 to 8 thus occur twice with the same picture,
    // and only the direction decides which caption belongs to them.
    for (int s = 8; s >= 1; --s)
        presses.push_back({s, true});
    presses.push_back({2, false});

    int press = 0;
    for (const Expected& e : presses) {
        ++press;
        // Taken before the click, so the check after it can tell that the old picture is still up:
        // r1.bmp at press 1, r2.bmp at press 2.
        const QString before = Formtren->Image1->loadedFile();
        Formtren->nextpic->click();
        EXPECT_EQ(Formtren->stage(), e.stage) << "press " << press;
        EXPECT_EQ(Formtren->Label2->text(), e.assembly ? AssemblyTitle : DisassemblyTitle) << "press " << press;
        EXPECT_EQ(Formtren->Label3->text(), e.assembly ? AssemblyHint : DisassemblyHint) << "press " << press;
        EXPECT_EQ(Formtren->Label1->text(),
                  e.assembly ? dpu::AssemblyCaptions(e.stage) : dpu::DisassemblyCaptions(e.stage))
            << "press " << press;
        expectTitleCentred();
        EXPECT_EQ(Formtren->Image1->loadedFile(), before) << "the picture waits a second";
        EXPECT_TRUE(Formtren->Timer.enabled());
        Formtren->Timer.tick();
        EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r%1.bmp").arg(e.stage)) << "press " << press;
        EXPECT_FALSE(Formtren->Timer.enabled());
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(SlideshowTest, TheTurnsAtBothEnds)
{
    tk::Application::createForm(Formtren);
    // Eight presses from stage 1 reach stage 9. The direction has already turned to -1 there,
    // while the caption is still the last one of the disassembly.
    for (int i = 0; i < 8; ++i)
        step();
    EXPECT_EQ(Formtren->Label1->text(), QStringLiteral("Відокремити за допомогою пенала газову трубку з дуловою "
                                                       "накладкою. Автомат у розібраному стані"));
    EXPECT_EQ(Formtren->direction(), -1);
    step();
    EXPECT_EQ(Formtren->Label1->text(), QStringLiteral("Приєднати газову трубку з дуловою накладкою"));
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r8.bmp"));
    // Press 9 showed stage 8; seven more end at stage 1, where the direction turns back to 1.
    for (int i = 0; i < 7; ++i)
        step();
    EXPECT_EQ(Formtren->Label1->text(), QStringLiteral("Приєднати магазин.   Автомат у зібраному стані"));
    EXPECT_EQ(Formtren->direction(), 1);
}

TEST_F(SlideshowTest, APressWhileAPictureIsPendingIsIgnoredNotQueued)
{
    tk::Application::createForm(Formtren);
    Formtren->nextpic->click();
    // Read after the accepted press, so the two ignored ones must leave exactly this text.
    const QString caption = Formtren->Label1->text();
    Formtren->nextpic->click();
    Formtren->nextpic->click();
    EXPECT_EQ(Formtren->stage(), 2);
    EXPECT_EQ(Formtren->Label1->text(), caption);
    Formtren->Timer.tick();
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r2.bmp"));
    Formtren->Timer.tick();  // nothing was remembered
    EXPECT_EQ(Formtren->stage(), 2);
    Formtren->nextpic->click();
    EXPECT_EQ(Formtren->stage(), 3);
}

TEST_F(SlideshowTest, LeavingWhileAPictureIsPendingShowsNoPicture)
{
    bool closed = false;
    // Registered before trenClick, because the window is shown and closed within that call.
    whenShown(Formtren, [&] {
        Formtren->nextpic->click();
        Formtren->but_exit->click();
        closed = true;
    });
    forms::dpu->trenClick();
    // Proves that the callback ran; without it the checks below would say nothing about leaving
    // mid-wait.
    ASSERT_TRUE(closed);
    EXPECT_FALSE(Formtren->isVisible());
    EXPECT_FALSE(Formtren->Timer.enabled());
    // Stage 2 was pending, so r2.bmp here would mean that the picture loaded despite the exit.
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r1.bmp"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying()) << "the music resumes";
}

TEST_F(SlideshowTest, EachStartMakesAFreshWindow)
{
    forms::TFormtren* first = nullptr;
    whenShown(Formtren, [&] {
        first = Formtren;
        Formtren->nextpic->click();
        Formtren->Timer.tick();
        Formtren->close();
    });
    forms::dpu->trenClick();
    ASSERT_NE(first, nullptr);
    // Read after the window has closed: closing must hide the window without destroying it. That
    // also keeps the address comparison below meaningful, since a freed address could be used
    // again.
    EXPECT_EQ(first->stage(), 2);
    whenShown(Formtren, [] { Formtren->close(); });
    forms::dpu->trenClick();
    EXPECT_NE(Formtren, first);
    EXPECT_EQ(Formtren->stage(), 1);
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r1.bmp"));
}

TEST_F(SlideshowTest, AStagePictureThatFailsIsReportedOnceAndNextWorksAgain)
{
    // Removed before the window is made; stage 3 is reached by the second press.
    QFile::remove(runFile(QStringLiteral("r3.bmp")));
    tk::Application::createForm(Formtren);
    step();
    Formtren->nextpic->click();
    EXPECT_EQ(Formtren->Label1->text(), dpu::DisassemblyCaptions(3));
    Formtren->Timer.tick();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Cannot open file r3.bmp."));
    // A failed load keeps the old picture but does not take the stage back, so the next press goes
    // on to 4 and not to 3 again.
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r2.bmp")) << "the previous picture stays";
    EXPECT_FALSE(Formtren->Timer.enabled());

    Formtren->nextpic->click();
    EXPECT_EQ(Formtren->stage(), 4);
    Formtren->Timer.tick();
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r4.bmp"));
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(SlideshowTest, ADamagedPictureIsAnErrorNotACrash)
{
    QFile damaged(runFile(QStringLiteral("r2.bmp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists and opens, so the failure comes from reading its contents and brings a
    // different message from that of a missing file.
    damaged.write("BM this is not a bitmap");
    // Closing writes out the buffered bytes before the window reads the file.
    damaged.close();
    tk::Application::createForm(Formtren);
    step();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Bitmap image is not valid."));
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r1.bmp"));
}

TEST_F(SlideshowTest, AMissingFirstPictureStillOpensTheWindowWithItsTexts)
{
    QFile::remove(runFile(QStringLiteral("r1.bmp")));
    tk::Application::createForm(Formtren);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Cannot open file r1.bmp."));
    EXPECT_FALSE(Formtren->Image1->hasPicture());
    EXPECT_EQ(Formtren->Label2->text(), DisassemblyTitle);
    // The failed first picture must not block the normal course: one press and its tick bring up
    // r2.bmp.
    step();
    EXPECT_EQ(Formtren->Image1->loadedFile(), QStringLiteral("r2.bmp"));
}
