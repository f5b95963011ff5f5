// The main window: the music loop and switch, the sound cues, the activity
// launch around a window, and the About window.

#include "tests/windows/fixture.h"

#include "control/practical_control_window.h"
#include "control/theory_test_window.h"
#include "course/title_pages_window.h"
#include "shell/about_window.h"
#include "slideshow/slideshow_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QWindow>



namespace {

// An activity made by the test: it records what the main window looked like
// while it ran.
class ProbeActivity : public tk::Form {
public:
    // Both flags start as true, the opposite of what the test expects, so a FormShow that never
    // ran would fail it.
    bool timerWasOn{true};
    bool musicWasPlaying{true};

protected:
    // The state is read at the moment the form is shown, so the music and the timer must already
    // be stopped by then.
    void FormShow() override
    {
        timerWasOn = forms::dpu->MainTimer.enabled();
        musicWasPlaying = forms::dpu->MediaPlayer1.isPlaying();
    }
};

// createForm() fills this in. It is a plain pointer that does not clear itself when the form is
// destroyed.
ProbeActivity* Probe = nullptr;

}  // namespace

class MainWindowTest : public WindowTest {
protected:
    // The pointers outlive a single test, so they are cleared here, before the base fixture is
    // taken down, and the next test starts with none.
    void TearDown() override
    {
        Probe = nullptr;
        forms::About = nullptr;
        WindowTest::TearDown();
    }
};

TEST_F(MainWindowTest, StartsWithMusicPlayingAndTheTimerOn)
{
    startProgram();
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(forms::dpu->musicAvailable());
    EXPECT_TRUE(forms::dpu->Playenable->isChecked());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_EQ(forms::dpu->MainTimer.interval(), 1000);
    EXPECT_FALSE(forms::FormReg->Registered);
}

// Time moves only when the test adds milliseconds to m_now, and the player's position follows it.
// The timer is likewise ticked by hand, so no real waiting is involved.
TEST_F(MainWindowTest, MusicStartsAgainWithinOneTickOfItsEnd)
{
    startProgram();
    const auto length = forms::dpu->MediaPlayer1.length();
    // Stops the test if the tune is missing or very short, as length - 500 would then be no useful
    // point before the end.
    ASSERT_GT(length, 10'000);

    m_now += length - 500;
    forms::dpu->MainTimer.tick();
    // 500 ms before the end the tick must neither restart nor move the tune.
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), length - 500) << "not yet at the end: left alone";

    m_now += 1000;  // the tune has ended during this second
    // The clock is now 500 ms past the end, but the position stays at the length. The next tick
    // finds the tune ended and starts it from 0.
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), length);
    forms::dpu->MainTimer.tick();
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 0);
    m_now += 300;
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 300);
}

TEST_F(MainWindowTest, TheTickIgnoresTheBoxAndPlaysOnlyAtTheEnd)
{
    startProgram();
    forms::dpu->Playenable->setChecked(false);
    // Five seconds pass with the music off and well short of its end, so the tick has no reason to
    // start it.
    m_now += 5000;
    forms::dpu->MainTimer.tick();
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
}

TEST_F(MainWindowTest, UntickingStopsAndTickingResumesFromTheSamePlace)
{
    startProgram();
    m_now += 4000;
    forms::dpu->Playenable->click();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
    // Ten seconds go by while the music is stopped and must not count: the position stays at 4000,
    // and one second after resuming it is 5000.
    m_now += 10'000;
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 4000);
    forms::dpu->Playenable->click();
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    m_now += 1000;
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 5000);
}

// The handler is called directly, so a point outside the picture can be tried too: y = 526 lies
// below its 519 rows.
TEST_F(MainWindowTest, MusicLabelAreaHasStrictBounds)
{
    startProgram();
    struct Case {
        int x, y;
        bool toggles;
    };
    // Horizontally 276 to 424 toggles and 275 and 425 do not. Vertically 487 and 518, the
    // picture's last row, toggle, while 486 and 526 do not.
    const Case cases[] = {
        {275, 495, false}, {276, 495, true}, {424, 495, true}, {425, 495, false},
        {330, 486, false}, {330, 487, true}, {330, 518, true}, {330, 526, false},
    };
    for (const Case& c : cases) {
        // The box keeps its state from case to case, so a toggle is measured against the state
        // just before the press. The four toggling cases thus switch the music both off and on.
        const bool before = forms::dpu->Playenable->isChecked();
        forms::dpu->Image1MouseDown(Qt::LeftButton, c.x, c.y);
        EXPECT_EQ(forms::dpu->Playenable->isChecked() != before, c.toggles) << c.x << "," << c.y;
        EXPECT_EQ(forms::dpu->MediaPlayer1.isPlaying(), forms::dpu->Playenable->isChecked()) << c.x << "," << c.y;
    }
}

TEST_F(MainWindowTest, AnyButtonAndADoubleClickToggleTheMusic)
{
    startProgram();
    forms::dpu->Image1MouseDown(Qt::RightButton, 330, 495);
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());

    // A double click of either button is two presses: back where it began.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // The music is off at this point, so the two presses turn it on and off again. If the
        // second press were lost, the box would be left ticked.
        doubleClick(forms::dpu->Image1, button, QPoint(330, 495));
        EXPECT_FALSE(forms::dpu->Playenable->isChecked()) << button;
        EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying()) << button;
    }
    // A single press through the widget does toggle, which shows that the unchanged state after
    // the double clicks was not due to presses being ignored.
    QTest::mousePress(forms::dpu->Image1, Qt::LeftButton, {}, QPoint(330, 495));
    EXPECT_TRUE(forms::dpu->Playenable->isChecked());
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
}

TEST_F(MainWindowTest, EnterPressesOnlyAFocusedPushButton)
{
    startProgram();
    forms::dpu->show();
    forms::dpu->activateWindow();
    // Keyboard focus needs an active window, so the test waits for that before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(forms::dpu));
    // On the music box Enter does nothing; the space bar toggles it.
    forms::dpu->Playenable->setFocus();
    // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them separately,
    // so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(forms::dpu->Playenable, key);
        EXPECT_TRUE(forms::dpu->Playenable->isChecked()) << key;
        EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying()) << key;
    }
    QTest::keyClick(forms::dpu->Playenable, Qt::Key_Space);
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());

    // On a menu button Enter presses it.
    bool shown = false;
    // Set up before the key press, since the registration window opens during it and has to be
    // closed from inside. The flag proves that the window really appeared.
    whenShown(forms::FormReg, [&] {
        shown = true;
        forms::FormReg->But_Cancel->click();
    });
    forms::dpu->test->setFocus();
    QTest::keyClick(forms::dpu->test, Qt::Key_Return);
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, WithoutMusicTheBoxCannotStayTickedAndCuesStillPlay)
{
    // The file has to go before startProgram(), which is where the music is first opened.
    QFile::remove(runFile(QStringLiteral("Arrock2.mid")));
    startProgram();
    ASSERT_EQ(m_errors.size(), 1u) << "the failed start is reported once";
    EXPECT_TRUE(m_errors[0].text.endsWith(u'.'));
    EXPECT_FALSE(forms::dpu->musicAvailable());
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());

    // Neither a click on the box nor a press on the label may leave it ticked when there is no
    // music to play.
    forms::dpu->Playenable->click();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    forms::dpu->Image1MouseDown(Qt::LeftButton, 330, 495);
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    // The two other ways in which music gets started, the tick and refresh(), must stay quiet too.
    forms::dpu->MainTimer.tick();
    forms::dpu->refresh();
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());

    // Cues use the same player as the music, so its file name changes to the cue; a failed music
    // start must not disable it.
    forms::dpu->PlayCue(QStringLiteral("glass.wav"));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("glass.wav"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    // Still the one error from the start: none of the later attempts reports the missing music
    // again.
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(MainWindowTest, AMusicFileThatIsNoRegularFileIsAStartFailure)
{
    QFile::remove(runFile(QStringLiteral("Arrock2.mid")));
    // A folder of that name exists as a path but cannot be played, so checking for existence alone
    // would not catch this.
    ASSERT_TRUE(QDir().mkdir(runFile(QStringLiteral("Arrock2.mid"))));
    startProgram();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Couldn't open Arrock2.mid: not a regular file."));
    EXPECT_FALSE(forms::dpu->musicAvailable());
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    forms::dpu->Playenable->click();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked()) << "unticked for good";
}

TEST_F(MainWindowTest, RestoreMusicRefusesAMusicFileReplacedByAFolder)
{
    startProgram();
    // As a control does, with the music file swapped while it ran.
    forms::dpu->PlayCue(QStringLiteral("cashreg.wav"));
    // The swap is made while the player holds the cue, so RestoreMusic() is the first to meet the
    // folder.
    QFile::remove(runFile(QStringLiteral("Arrock2.mid")));
    ASSERT_TRUE(QDir().mkdir(runFile(QStringLiteral("Arrock2.mid"))));
    forms::dpu->RestoreMusic();
    forms::dpu->refresh();
    // The player takes the music's name back but stays closed. Code that looks at fileName() alone
    // therefore cannot tell whether the music is usable; isOpen() can.
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isOpen());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
    forms::dpu->MainTimer.tick();
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
    // The program goes on: cues still play.
    forms::dpu->PlayCue(QStringLiteral("glass.wav"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
}

TEST_F(MainWindowTest, ACueSilencesTheMusicAndRestoreMusicPutsItBackSilentAtItsStart)
{
    startProgram();
    m_now += 7000;
    forms::dpu->PlayCue(QStringLiteral("cashreg.wav"));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("cashreg.wav"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 0);

    // A missing cue is passed over without an error, so an activity does not stop for a lost sound
    // file.
    forms::dpu->PlayCue(QStringLiteral("no such cue.wav"));  // the caller goes on
    EXPECT_TRUE(m_errors.empty());

    forms::dpu->RestoreMusic();
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isOpen());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
    // The 7000 ms played before the cue are forgotten, as the player was given another file
    // meanwhile. RestoreMusic() only opens the music; the refresh() that follows starts it.
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 0);
    forms::dpu->refresh();
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
}

TEST_F(MainWindowTest, ActivityLaunchStopsTheMusicAroundTheActivityAndResumesIt)
{
    startProgram();
    m_now += 3000;
    bool created = false;
    // Probe is still null here. The form comes into being inside launchActivity(), and this
    // callback closes it so that the launch can return.
    whenShown(Probe, [] { Probe->close(); });
    // The first argument is false, so no registration is asked for. The second creates the form,
    // and it is called by launchActivity() itself.
    forms::dpu->launchActivity(false, [&] {
        created = true;
        return tk::Application::createForm(Probe);
    });
    // Has to be an ASSERT: had the form not been created, the lines below would go through a null
    // Probe.
    ASSERT_TRUE(created);
    EXPECT_FALSE(Probe->timerWasOn);
    EXPECT_FALSE(Probe->musicWasPlaying);
    EXPECT_FALSE(Probe->isVisible());
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    // No time was added while the activity ran, so 3000 is exactly where the music stopped. A
    // restart from the beginning would give 0.
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 3000) << "resumed where it stopped";
}

TEST_F(MainWindowTest, ActivityWithRegistrationStartsOnlyWhenConfirmed)
{
    startProgram();
    bool created = false;
    // The same function serves all three launches. As created is never reset, the first two must
    // leave it false for the third to prove anything.
    auto create = [&] {
        created = true;
        return tk::Application::createForm(Probe);
    };

    // Left by ВИХІД: nothing starts and the music resumes.
    whenShown(forms::FormReg, [] { forms::FormReg->But_Cancel->click(); });
    forms::dpu->launchActivity(true, create);
    EXPECT_FALSE(created);
    EXPECT_FALSE(forms::FormReg->Registered);
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());

    // The close box at the first registration starts nothing either.
    whenShown(forms::FormReg, [] { forms::FormReg->close(); });
    forms::dpu->launchActivity(true, create);
    EXPECT_FALSE(created);

    // Confirmed: the activity runs; with the box unticked the music stays off.
    forms::dpu->Playenable->setChecked(false);
    // Two windows appear during this one launch, the registration and then the activity, so both
    // callbacks are set up before it begins.
    whenShown(forms::FormReg, [] {
        forms::FormReg->Edit1->setText(QStringLiteral("Петренко Іван"));
        forms::FormReg->But_ok->click();
    });
    whenShown(Probe, [] { Probe->close(); });
    forms::dpu->launchActivity(true, create);
    EXPECT_TRUE(created);
    EXPECT_TRUE(forms::FormReg->Registered);
    // The timer comes back on even with the box unticked; only the music stays off.
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
}

TEST_F(MainWindowTest, AboutWindowLeavesTheMusicAlone)
{
    startProgram();
    // Both start as false, so the test also fails if the About window never appears.
    bool timerOn = false;
    bool playing = false;
    whenShown(forms::About, [&] {
        timerOn = forms::dpu->MainTimer.enabled();
        playing = forms::dpu->MediaPlayer1.isPlaying();
        EXPECT_EQ(forms::About->windowTitle(), QStringLiteral("Про програму"));
        EXPECT_TRUE(forms::About->Memo1->toPlainText().contains(
            QStringLiteral("\nЕОМ. \n")));
        // Enter in the memo, which has the focus, breaks the line there.
        QTest::keyClick(forms::About->Memo1, Qt::Key_Return);
        // Enter must go to the memo as text and not press the window's button, which would close
        // the window.
        EXPECT_TRUE(forms::About->isVisible());
        forms::About->Bok->click();
    });
    forms::dpu->AboutBut->click();
    EXPECT_TRUE(timerOn);
    EXPECT_TRUE(playing);
    // The form can still be read after it has closed, because its deletion is deferred. Once the
    // pending deletions are delivered, forms::About is null.
    EXPECT_EQ(forms::About->modalResult(), tk::mrOk);
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
}

// Every window the main window opens is transient for it, so that a window
// manager minimises or raises them together and never loses one behind it.
TEST_F(MainWindowTest, EveryWindowItOpensIsOwnedByTheMainWindow)
{
    startProgram();
    QStringList owned;
    const auto check = [&](QWidget* window) {
        // The native window exists only once the widget has been shown, so the check runs from the
        // whenShown callbacks. A failed ASSERT leaves just this function, before the title is
        // added, and the count at the end then falls short as well.
        ASSERT_TRUE(window->windowHandle());
        EXPECT_EQ(window->windowHandle()->transientParent(), forms::dpu->windowHandle())
            << window->windowTitle().toStdString();
        // X sets the owner (WM_TRANSIENT_FOR) of dialogs only.
        EXPECT_EQ(window->windowType(), Qt::Dialog) << window->windowTitle().toStdString();
        owned << window->windowTitle();
    };
    // Used twice, as both the test and the assembly activity ask for registration first. The
    // window is checked for its owner before it is confirmed.
    const auto registered = [&] {
        check(forms::FormReg);
        forms::FormReg->Edit1->setText(QStringLiteral("Петренко Іван"));
        forms::FormReg->But_ok->click();
    };
    whenShown(forms::FIRST_NAV, [&] { check(forms::FIRST_NAV); forms::FIRST_NAV->close(); });
    forms::dpu->teor->click();
    whenShown(forms::Formtren, [&] { check(forms::Formtren); forms::Formtren->close(); });
    forms::dpu->tren->click();
    // The registration and the activity open one after the other within the same click, so both
    // callbacks must be waiting before it.
    whenShown(forms::FormReg, registered);
    whenShown(forms::FormT, [&] { check(forms::FormT); forms::FormT->close(); });
    forms::dpu->test->click();
    whenShown(forms::FormReg, registered);
    whenShown(forms::ZBORKA, [&] { check(forms::ZBORKA); forms::ZBORKA->close(); });
    forms::dpu->zbor_razbor->click();
    whenShown(forms::About, [&] { check(forms::About); forms::About->Bok->click(); });
    forms::dpu->AboutBut->click();
    // Five kinds of window, with the registration seen twice: FIRST_NAV, Formtren, FormReg, FormT,
    // FormReg again, ZBORKA and About.
    EXPECT_EQ(owned.size(), 7);
    // The fixture's TearDown clears only Probe and About itself, so the activity windows opened
    // here are let go by hand.
    forms::FIRST_NAV = nullptr;
    forms::Formtren = nullptr;
    forms::FormT = nullptr;
    forms::ZBORKA = nullptr;
}

// The style caches the faces of a window's buttons under keys made from that
// window's palettes; kept after the window is freed they would only pile up,
// an activity run after another, to the cache's 10 MB limit.
TEST_F(MainWindowTest, AFreedWindowTakesThePicturesCachedForItWithIt)
{
    startProgram();
    whenShown(forms::About, [] {
        forms::About->grab();  // painted, as on screen
        // The key has nothing to do with the window, so the check at the end expects this entry to
        // go as well, not just those the style made.
        QPixmapCache::insert(QStringLiteral("cached while the window was up"), QPixmap(16, 16));
        forms::About->Bok->click();
    });
    forms::dpu->AboutBut->click();
    // Closing the window only schedules its deletion. No event loop gets to deliver it here, so
    // the test does that itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // forms::About clears itself when the window is destroyed. Without a real deletion, the cache
    // check below would say nothing.
    ASSERT_TRUE(forms::About.isNull());
    QPixmap cached;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("cached while the window was up"), &cached));
}

TEST_F(MainWindowTest, MainWindowLayout)
{
    startProgram();
    EXPECT_EQ(forms::dpu->windowTitle(), QStringLiteral("ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ"));
    // The window is one pixel wider than its picture, 693 against 692.
    EXPECT_EQ(forms::dpu->size(), QSize(693, 519));
    EXPECT_EQ(forms::dpu->Image1->size(), QSize(692, 519)) << "the picture sizes itself to the stored background";
    // Tab order: test, teor, zbor_razbor, AboutBut, Playenable, tren.
    EXPECT_EQ(forms::dpu->test->nextInFocusChain(), forms::dpu->teor);
    // nextInFocusChain() gives the direct neighbour, even one that takes no focus, so a widget
    // inserted between two of these would break the check.
    EXPECT_EQ(forms::dpu->teor->nextInFocusChain(), forms::dpu->zbor_razbor);
    EXPECT_EQ(forms::dpu->zbor_razbor->nextInFocusChain(), forms::dpu->AboutBut);
    EXPECT_EQ(forms::dpu->AboutBut->nextInFocusChain(), forms::dpu->Playenable);
    EXPECT_EQ(forms::dpu->Playenable->nextInFocusChain(), forms::dpu->tren);
}
