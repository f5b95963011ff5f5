// The synthesised cues against each other: one cue much quieter than the rest
// is lost under the music the trainee has just heard.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string RunDir{DPU_RUN_DIR};

// The 16-bit mono samples of a cue, scaled to -1..1; empty when unreadable.
std::vector<double> samples(const std::string& name)
{
    QFile file{QString::fromStdString(RunDir + "/" + name)};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes{file.readAll()};
    const qsizetype data{bytes.indexOf("data")};
    if (bytes.left(4) != "RIFF" || data < 0)
        return {};
    std::vector<double> out;
    for (qsizetype i = data + 8; i + 1 < bytes.size(); i += 2) {
        const auto low{static_cast<std::uint8_t>(bytes[i])};
        const auto high{static_cast<std::uint8_t>(bytes[i + 1])};
        out.push_back(static_cast<std::int16_t>(low | high << 8) / 32768.0);
    }
    return out;
}

// How loud a cue sounds: the RMS of its loudest 400 ms, in dB below full scale.
// A whole-file RMS would punish cues with a long quiet tail.
double loudnessDb(const std::vector<double>& s)
{
    const std::size_t window{44100 * 4 / 10};
    std::vector<double> energy(s.size() + 1, 0.0);
    for (std::size_t i = 0; i < s.size(); ++i)
        energy[i + 1] = energy[i] + s[i] * s[i];
    double loudest{0.0};
    for (std::size_t i = 0; i + window <= s.size(); i += 441)
        loudest = std::max(loudest, (energy[i + window] - energy[i]) / window);
    return 10.0 * std::log10(loudest);
}

TEST(SoundCues, ClapIsAsLoudAsTheOtherCues)
{
    const std::vector<std::string> cues{"cashreg.wav", "glass.wav",    "Applause.wav",      "clap.wav",
                                        "driveby.wav", "Drumroll.wav", "Звук Microsoft.wav"};
    std::vector<double> levels;
    for (const std::string& cue : cues) {
        const std::vector<double> s{samples(cue)};
        ASSERT_GT(s.size(), 44100u / 2) << cue;
        levels.push_back(loudnessDb(s));
    }
    // The cues differ in character (a bell, an engine, a roll), so they are
    // not levelled to one figure; the single clap, though, stands beside the
    // applause and the others, and 8 dB below them went unheard.
    double others{0.0};
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (cues[i] != "clap.wav")
            others += levels[i];
    }
    others /= static_cast<double>(cues.size() - 1);
    EXPECT_NEAR(levels[3], others, 2.0);
}

}  // namespace
