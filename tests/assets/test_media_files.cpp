// The music and the sound cues the build makes, timed as the player times
// them: the background music and each cue last as long as they are meant to.

#include "core/media_timing.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>

namespace {

QByteArray runFile(const QString& name)
{
    QFile file{QStringLiteral(DPU_RUN_DIR "/") + name};
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

TEST(MediaFiles, BackgroundMusicLastsOneToTwoAndAHalfMinutes)
{
    const QByteArray bytes = runFile(QStringLiteral("Arrock2.mid"));
    ASSERT_FALSE(bytes.isEmpty());
    auto ms = dpu::midiDurationMs(bytes);
    ASSERT_TRUE(ms);
    EXPECT_GE(*ms, 60000);
    EXPECT_LE(*ms, 150000);
}

TEST(MediaFiles, SoundCuesHaveTheirLengths)
{
    struct Cue {
        const char* name;
        std::int64_t minMs;
        std::int64_t maxMs;
    };
    const Cue cues[] = {
        {"cashreg.wav", 700, 1500},  {"glass.wav", 900, 1600},    {"Applause.wav", 3000, 5000},
        {"clap.wav", 1000, 2000},    {"driveby.wav", 2500, 3500}, {"Drumroll.wav", 2500, 3500},
        {"Звук Microsoft.wav", 2500, 3500},
    };
    for (const Cue& cue : cues) {
        const QByteArray bytes = runFile(QString::fromUtf8(cue.name));
        auto ms = dpu::wavDurationMs(bytes);
        ASSERT_TRUE(ms) << cue.name;
        EXPECT_GE(*ms, cue.minMs) << cue.name;
        EXPECT_LE(*ms, cue.maxMs) << cue.name;
    }
}

}  // namespace
