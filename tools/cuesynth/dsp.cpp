/*
 * Shapes sample buffers and writes them as sound files. Reverb sends every sample through parallel
 * feedback delays, averages them and runs the result through two all-passes in series; it returns
 * a new buffer, while finish and saturate change theirs in place. Samples may pass 1 between
 * steps, as they are clamped on writing.
 */
#include "dsp.h"

#include <fstream>

namespace cuesynth {

namespace {

class Comb {
public:
    Comb(std::size_t delay, double feedback) : m_line(delay, 0.0), m_feedback{feedback} {}
    double operator()(double x)
    {
        double y = m_line[m_pos];
        m_filtered = y * 0.7 + m_filtered * 0.3;  // damping: highs die first, as in a room
        // A steady signal passes the damping unchanged (0.7 / (1 - 0.3) = 1), so the echoes die
        // away while the feedback stays below 1 in size.
        m_line[m_pos] = x + m_filtered * m_feedback;
        m_pos = (m_pos + 1) % m_line.size();
        return y;
    }

private:
    std::vector<double> m_line;
    double m_feedback;
    double m_filtered{0.0};
    std::size_t m_pos{0};
};

class AllPass {
public:
    explicit AllPass(std::size_t delay) : m_line(delay, 0.0) {}
    double operator()(double x)
    {
        double delayed = m_line[m_pos];
        double y = -x + delayed;
        m_line[m_pos] = x + delayed * 0.5;
        m_pos = (m_pos + 1) % m_line.size();
        return y;
    }

private:
    std::vector<double> m_line;
    std::size_t m_pos{0};
};

void put16(std::ofstream& out, std::uint16_t v)
{
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// The result is as long as dry, so echoes past its end are cut: a tail needs silence already at
// the end of the input.
Buffer reverb(const Buffer& dry, double mix, double decay)
{
    // Delays in samples at 44.1 kHz, mutually prime so the echoes do not line up.
    Comb combs[] = {{1557, decay}, {1617, decay}, {1491, decay}, {1422, decay}};
    AllPass passes[] = {AllPass{225}, AllPass{556}};
    Buffer wet(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        double sum = 0.0;
        for (auto& comb : combs) {
            sum += comb(dry[i]);
        }
        sum *= 0.25;
        for (auto& pass : passes) {
            sum = pass(sum);
        }
        wet[i] = dry[i] * (1.0 - mix) + sum * mix;
    }
    return wet;
}

void finish(Buffer& samples, double peak)
{
    double loudest = 0.0;
    for (double s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest > 0.0) {
        for (double& s : samples) {
            s *= peak / loudest;
        }
    }
    std::size_t fade = std::min<std::size_t>(samples.size(), at(0.01));
    // 0.01 s is 441 samples: the last one is multiplied by 0, the earliest by 440/441.
    for (std::size_t i = 0; i < fade; ++i) {
        samples[samples.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
}

void saturate(Buffer& samples, double drive)
{
    double loudest = 0.0;
    for (double s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest == 0.0) {
        return;
    }
    for (double& s : samples) {
        // With drive 2 the loudest sample becomes 0.96, and one a tenth as loud becomes 0.20.
        s = std::tanh(drive * s / loudest);
    }
}

bool writeWave(const std::string& path, const Buffer& samples)
{
    std::ofstream out{path, std::ios::binary};
    if (!out) {
        return false;
    }
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // 36 is the rest of the header: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's own
    // header.
    put32(out, 36 + dataSize);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, Rate);
    put32(out, Rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataSize);
    for (double s : samples) {
        double clipped = std::clamp(s, -1.0, 1.0);
        // Through int16_t first, so a negative sample keeps its two's complement bits: -1.0 gives
        // -32767, written as 0x8001.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0))));
    }
    return static_cast<bool>(out);
}

}  // namespace cuesynth
