#pragma once
// Small sound-making kit for the cue synthesiser: a sample buffer, a seeded
// noise source, a few filters and a WAVE writer. Standard library only, so the
// build needs nothing but a compiler to make the program's sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace cuesynth {

inline constexpr int Rate{44100};
inline constexpr double Pi{3.14159265358979323846};

using Buffer = std::vector<double>;

inline Buffer silence(double seconds)
{
    return Buffer(static_cast<std::size_t>(seconds * Rate), 0.0);
}

inline std::size_t at(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * Rate);
}

// xorshift64*: the same numbers on every compiler, unlike the standard
// distributions, so every build makes byte-identical files.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state{seed * 0x9E3779B97F4A7C15ULL + 1} {}

    std::uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1DULL;
    }
    double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }  // [0, 1)
    double range(double low, double high) { return low + (high - low) * uniform(); }
    double noise() { return 2.0 * uniform() - 1.0; }

private:
    std::uint64_t m_state;
};

// RBJ biquad: band-pass (constant peak gain), low-pass and high-pass.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad(Kind kind, double frequency, double q) { tune(kind, frequency, q); }

    void tune(Kind kind, double frequency, double q)
    {
        double w = 2.0 * Pi * std::min(frequency, Rate * 0.45) / Rate;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        switch (kind) {
        case Kind::LowPass:
            m_b0 = (1.0 - c) / 2.0;
            m_b1 = 1.0 - c;
            m_b2 = m_b0;
            break;
        case Kind::HighPass:
            m_b0 = (1.0 + c) / 2.0;
            m_b1 = -(1.0 + c);
            m_b2 = m_b0;
            break;
        case Kind::BandPass:
            m_b0 = alpha;
            m_b1 = 0.0;
            m_b2 = -alpha;
            break;
        }
        m_b0 /= a0;
        m_b1 /= a0;
        m_b2 /= a0;
        m_a1 = -2.0 * c / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double operator()(double x)
    {
        double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0{}, m_b1{}, m_b2{}, m_a1{}, m_a2{};
    double m_x1{}, m_x2{}, m_y1{}, m_y2{};
};

// A plain Schroeder room: four combs into two all-passes. Gives the chime and
// the applause the sense of a hall instead of a dry box.
Buffer reverb(const Buffer& dry, double mix, double decay);

// Scales to the given peak and fades the last few milliseconds to zero, so a
// cue never ends in a click.
void finish(Buffer& samples, double peak);

// Soft saturation: scales the loudest sample to 1 and bends everything through
// tanh(drive * s). Raises the level of sparse, spiky sounds (a few claps)
// without letting a single transient set the peak.
void saturate(Buffer& samples, double drive);

// 16-bit mono PCM RIFF WAVE.
bool writeWave(const std::string& path, const Buffer& samples);

}  // namespace cuesynth
