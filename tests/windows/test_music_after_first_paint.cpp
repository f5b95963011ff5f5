// The program opens the music only after the main window's first paint, yet
// the trainee sees the same: a missing music file is told before the window
// shows, a later failure once, and nothing reaches the player before it.

#include "tests/windows/fixture.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

class MusicAfterFirstPaintTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        forms::Tdpu::StartMusicAfterFirstPaint = true;
    }
    void TearDown() override
    {
        forms::Tdpu::StartMusicAfterFirstPaint = false;
        WindowTest::TearDown();
    }

    // Shows the main window, lets it paint, and runs events until until()
    // (at most 5 s).
    static void showAndRun(const std::function<bool()>& until)
    {
        forms::dpu->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(forms::dpu));
        QElapsedTimer clock;
        clock.start();
        while ((clock.elapsed() < 100 || !until()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

}  // namespace

TEST_F(MusicAfterFirstPaintTest, TheMusicStartsOnceTheWindowHasPainted)
{
    startProgram();
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(forms::dpu->musicAvailable());
    EXPECT_TRUE(forms::dpu->Playenable->isChecked());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isOpen()) << "nothing opened before the window shows";

    showAndRun([] { return forms::dpu->MediaPlayer1.isPlaying(); });
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(MusicAfterFirstPaintTest, AMissingMusicFileIsToldBeforeTheWindowShows)
{
    QFile::remove(runFile(QStringLiteral("Arrock2.mid")));
    startProgram();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(m_errors[0].text.contains(u"Arrock2.mid"));
    EXPECT_FALSE(forms::dpu->musicAvailable());
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());

    showAndRun([] { return true; });
    forms::dpu->Playenable->click();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked()) << "unticked for good";
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isOpen());
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(MusicAfterFirstPaintTest, AMusicFileTheSynthesiserRefusesIsToldOnceAfterThePaint)
{
    QFile damaged(runFile(QStringLiteral("Arrock2.mid")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a tune at all");
    damaged.close();

    startProgram();
    EXPECT_TRUE(m_errors.empty()) << "readable, so nothing to tell yet";
    showAndRun([this] { return !m_errors.empty(); });
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_FALSE(forms::dpu->musicAvailable());
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());

    forms::dpu->Playenable->click();
    forms::dpu->MainTimer.tick();
    forms::dpu->refresh();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    EXPECT_EQ(m_errors.size(), 1u) << "told once";
}

TEST_F(MusicAfterFirstPaintTest, UntickingBeforeThePaintKeepsTheMusicStopped)
{
    startProgram();
    forms::dpu->Playenable->click();  // the music starts first, then stops
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isOpen());
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());

    showAndRun([] { return true; });
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying()) << "the paint does not start it a second time";
    forms::dpu->Playenable->click();
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_TRUE(m_errors.empty());
}

// No sound device: the box comes before the main window shows, as the music
// file's faults do; the music box stays unticked and nothing more is told.
TEST_F(MusicAfterFirstPaintTest, NoAudioDeviceIsToldBeforeTheWindowShows)
{
    tk::MediaPlayer::shutdownAudio();
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    startProgram();
    qputenv("SDL_AUDIODRIVER", driver);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(m_errors[0].text.startsWith(u"No audio device: ")) << m_errors[0].text.toStdString();
    EXPECT_FALSE(forms::dpu->isVisible()) << "told before the window shows";
    EXPECT_FALSE(forms::dpu->musicAvailable());
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());

    showAndRun([] { return true; });
    forms::dpu->Playenable->click();
    EXPECT_FALSE(forms::dpu->Playenable->isChecked());
    EXPECT_EQ(m_errors.size(), 1u) << "told once";
    tk::MediaPlayer::shutdownAudio();
}
