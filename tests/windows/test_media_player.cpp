// The media player over SDL's dummy audio driver, with a clock the test moves.
// One test re-runs this binary with the disk driver to prove sound comes out.

#include "core/failure.h"
#include "core/media_timing.h"
#include "toolkit/media_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>

#include <sys/stat.h>

namespace {

// A scratch folder as the current directory, holding copies of the files the
// player opens by bare name, and a player on the test's clock.
class MediaPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"cashreg.wav", "clap.wav", "Arrock2.mid"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(DPU_RUN_DIR "/") + name, m_dir.filePath(name)))
                << name;
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(DPU_RUN_DIR "/clap.wav"), m_dir.filePath("Loud.WAV")));
        writeFile("broken.mid", "MThd this is no tune");
        writeFile("broken.wav", "RIFF\x10\0\0\0WAVEjunk");
        writeFile("notes.txt", "text");
        // Names of sound files that are no regular files: a folder, an endless
        // device and a pipe nobody writes to.
        ASSERT_TRUE(QDir{m_dir.path()}.mkdir(QStringLiteral("folder.mid")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath("zero.mid")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.wav")).constData(), 0600), 0);
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        m_player.setClock([this] { return m_now; });
    }

    void TearDown() override
    {
        m_player.close();
        QDir::setCurrent(m_previousDir);
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file{m_dir.filePath(name)};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void openFile(const QString& name)
    {
        m_player.setFileName(name);
        m_player.open();
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
    std::int64_t m_now{1000};
    tk::MediaPlayer m_player;
};

TEST_F(MediaPlayerTest, OpenRefusesWhatItCannotPlayAndLeavesNothingOpen)
{
    const char* refused[] = {"missing.wav", "missing.mid", "notes.txt", "noextension",
                             "broken.mid", "broken.wav", "folder.mid", "zero.mid", "pipe.wav"};
    for (const char* name : refused) {
        openFile("cashreg.wav");  // something open before: a failed open must not keep it
        m_player.setFileName(QString::fromUtf8(name));
        try {
            m_player.open();
            ADD_FAILURE() << name << " opened";
        } catch (const dpu::Failure& failure) {
            EXPECT_GT(std::strlen(failure.what()), 0u) << name;
        }
        EXPECT_FALSE(m_player.isOpen()) << name;
        EXPECT_EQ(m_player.length(), 0) << name;
        EXPECT_EQ(m_player.fileName(), QString::fromUtf8(name));
        m_player.play();
        EXPECT_NE(m_player.error(), 0) << name;
        EXPECT_FALSE(m_player.isPlaying()) << name;
    }
}

// A file far larger than any real tune or cue is refused from its size alone,
// before a byte of it is read.
TEST_F(MediaPlayerTest, OpenRefusesAHugeFileWithoutReadingIt)
{
    for (const char* name : {"Arrock2.mid", "clap.wav"}) {
        QFile file{m_dir.filePath(name)};
        ASSERT_TRUE(file.resize(qint64{300} * 1024 * 1024)) << name;  // sparse: no disk taken
        file.close();
        m_player.setFileName(QString::fromUtf8(name));
        try {
            m_player.open();
            ADD_FAILURE() << name << " opened";
        } catch (const dpu::Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find("the file is too large (300 MB"), std::string::npos)
                << failure.what();
        }
        EXPECT_FALSE(m_player.isOpen()) << name;
    }
    openFile("cashreg.wav");  // and the player goes on
    EXPECT_TRUE(m_player.isOpen());
}

// The music comes back after every cue without being loaded again, yet always
// as the file now on disk.
TEST_F(MediaPlayerTest, TheMusicComesBackAsTheFileIsNow)
{
    openFile("Arrock2.mid");
    const std::int64_t length = m_player.length();
    m_player.play();
    openFile("cashreg.wav");
    m_player.play();
    openFile("Arrock2.mid");
    EXPECT_EQ(m_player.length(), length);
    EXPECT_EQ(m_player.position(), 0);
    m_player.play();
    EXPECT_EQ(m_player.error(), 0);
    EXPECT_TRUE(m_player.isPlaying());

    // Rewritten under the same name: a one-second tune now.
    openFile("clap.wav");
    const char shortTune[] = "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                             "MTrk\0\0\0\x0D\0\x90\x3C\x64\x87\x40\x80\x3C\0\0\xFF\x2F\0";
    writeFile("Arrock2.mid", QByteArray(shortTune, sizeof shortTune - 1));
    openFile("Arrock2.mid");
    EXPECT_EQ(m_player.length(), 1000);

    // Gone: refused, as any missing file.
    openFile("clap.wav");
    ASSERT_TRUE(QFile::remove(m_dir.filePath("Arrock2.mid")));
    EXPECT_THROW(openFile("Arrock2.mid"), dpu::Failure);
    EXPECT_FALSE(m_player.isOpen());
}

std::int64_t residentKb()
{
    QFile status{QStringLiteral("/proc/self/status")};
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// The player times a file from its headers and the mixer streams a WAVE file:
// a cue near the size limit is never held in memory whole.
TEST_F(MediaPlayerTest, ALargeCueIsNotReadIntoMemory)
{
    const std::uint32_t dataBytes = 30 * 1024 * 1024;  // 178 s of 44.1 kHz stereo
    QByteArray wave;
    wave.append("RIFF").append(4, '\0').append("WAVEfmt ");
    const char format[] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, static_cast<char>(0xAC), 0, 0,
                           0x10, static_cast<char>(0xB1), 2, 0, 4, 0, 16, 0};
    wave.append(format, sizeof format).append("data");
    wave.append(reinterpret_cast<const char*>(&dataBytes), 4);  // little-endian, as this machine
    QFile file{m_dir.filePath("long.wav")};
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wave);
    ASSERT_TRUE(file.resize(wave.size() + dataBytes));  // silence, without writing it
    file.close();

    openFile("cashreg.wav");  // the audio device is up before the measure
    m_player.close();
    const std::int64_t before = residentKb();
    openFile("long.wav");
    const std::int64_t after = residentKb();
    EXPECT_NEAR(m_player.length(), 178'000, 1000);
    EXPECT_LT(after - before, 8 * 1024) << "resident memory grew from " << before << " to " << after << " kB";
    m_player.play();
    EXPECT_EQ(m_player.error(), 0);
}

TEST_F(MediaPlayerTest, OpensBothKindsWithTheirLengthsAndAnyCaseOfExtension)
{
    openFile("cashreg.wav");
    EXPECT_NEAR(m_player.length(), 1000, 5);
    openFile("Loud.WAV");
    EXPECT_NEAR(m_player.length(), 1500, 5);
    openFile("Arrock2.mid");
    EXPECT_GT(m_player.length(), 60000);
    EXPECT_EQ(m_player.position(), 0);
    EXPECT_FALSE(m_player.isPlaying());
}

TEST_F(MediaPlayerTest, StopPausesAndPlayResumesFromThere)
{
    openFile("Arrock2.mid");
    m_player.play();
    EXPECT_EQ(m_player.error(), 0);
    EXPECT_TRUE(m_player.isPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    m_now += 300;
    EXPECT_EQ(m_player.position(), 300);

    m_player.stop();
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    m_now += 5000;  // time passes while stopped
    EXPECT_EQ(m_player.position(), 300);

    m_player.play();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    m_now += 200;
    EXPECT_EQ(m_player.position(), 500);
    m_player.play();  // playing already: no restart
    EXPECT_EQ(m_player.position(), 500);
}

TEST_F(MediaPlayerTest, PositionStopsAtTheEndAndPlayThenStartsOver)
{
    openFile("cashreg.wav");
    const std::int64_t length = m_player.length();
    m_player.play();
    m_now += length - 1;
    EXPECT_TRUE(m_player.isPlaying());
    m_now += 1;
    EXPECT_FALSE(m_player.isPlaying());
    m_now += 10000;
    EXPECT_EQ(m_player.position(), length);

    m_player.play();
    EXPECT_EQ(m_player.error(), 0);
    EXPECT_EQ(m_player.position(), 0);
    EXPECT_TRUE(m_player.isPlaying());
    m_now += 250;
    EXPECT_EQ(m_player.position(), 250);

    // Stopped past the end, play also starts over.
    m_now += 10000;
    m_player.stop();
    EXPECT_EQ(m_player.position(), length);
    m_player.play();
    EXPECT_EQ(m_player.position(), 0);
}

TEST_F(MediaPlayerTest, OpeningAnotherFileSilencesTheFirst)
{
    openFile("Arrock2.mid");
    m_player.play();
    m_now += 2000;
    openFile("clap.wav");
    EXPECT_EQ(m_player.fileName(), "clap.wav");
    EXPECT_TRUE(m_player.isOpen());
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(m_player.position(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    m_player.play();
    EXPECT_TRUE(m_player.isPlaying());
    m_player.close();
    EXPECT_FALSE(m_player.isOpen());
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MediaPlayerTest, CommandsWithNothingOpenReportAnError)
{
    m_player.play();
    EXPECT_NE(m_player.error(), 0);
    m_player.stop();
    EXPECT_NE(m_player.error(), 0);
    EXPECT_EQ(m_player.position(), 0);

    openFile("clap.wav");
    m_player.play();
    EXPECT_EQ(m_player.error(), 0);
}

// Runs only inside the child process the next test starts: plays one file
// into SDL's disk driver until some sound has been written.
// Whether more than one in twenty of the signed 16-bit samples is sound (silence
// is all zeros).
bool mostlyAudible(const QByteArray& bytes)
{
    qsizetype audible = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample{};
        std::memcpy(&sample, bytes.constData() + i, 2);
        audible += (sample > 200 || sample < -200) ? 1 : 0;
    }
    return audible > bytes.size() / 2 / 20;
}

QByteArray fileBytes(const QString& path)
{
    QFile file{path};
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MediaPlayerSound, DISABLED_PlayIntoDiskFile)
{
    const QString file = qEnvironmentVariable("DPU_PLAY_FILE");
    const QString output = qEnvironmentVariable("SDL_DISKAUDIOFILE");
    if (file.isEmpty() || output.isEmpty()) {
        GTEST_SKIP() << "started by MediaPlayerSound.WavAndMidiReachTheSoundDevice";
    }
    QDir::setCurrent(QFileInfo{file}.path());
    tk::MediaPlayer player;
    player.setFileName(QFileInfo{file}.fileName());
    player.open();
    player.play();
    ASSERT_EQ(player.error(), 0);
    // The disk driver writes in real time: played until half a second is
    // written and sound is in it (the MIDI synthesiser stays silent for its
    // first fifth of a second or so, and a busy machine may stretch that),
    // for 15 s at most.
    for (int i = 0; i < 1500; ++i) {
        if (QFileInfo{output}.size() >= 4 * 44100 / 2 && mostlyAudible(fileBytes(output)))
            break;
        QThread::msleep(10);
    }
    player.close();
    tk::MediaPlayer::shutdownAudio();
}

TEST(MediaPlayerSound, WavAndMidiReachTheSoundDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"cashreg.wav", "Arrock2.mid"}) {
        const QString output = dir.filePath(QStringLiteral("%1.raw").arg(name));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", output);
        env.insert("DPU_PLAY_FILE", QStringLiteral(DPU_RUN_DIR "/") + name);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=MediaPlayerSound.DISABLED_PlayIntoDiskFile"});
        ASSERT_TRUE(child.waitForFinished(30000)) << name;
        ASSERT_EQ(child.exitCode(), 0) << name << child.readAll().toStdString();

        ASSERT_TRUE(QFileInfo::exists(output)) << name;
        const QByteArray bytes = fileBytes(output);
        ASSERT_GE(bytes.size(), 4096) << name;
        EXPECT_TRUE(mostlyAudible(bytes)) << name << ": mostly silence";
    }
}

}  // namespace
