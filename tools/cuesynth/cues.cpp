// cuesynth <folder>: synthesises the program's seven sound cues into <folder>.
// Every cue is built from noise, filters and decaying partials with fixed
// seeds, so each build writes the same bytes.

#include "core/cue_names.h"

#include "dsp.h"

#include <cstdio>
#include <functional>

namespace cuesynth {

namespace {

// A sine partial starting at `start`, rising over `attack` and dying away
// exponentially with time constant `tau`.
void addPartial(Buffer& out, double start, double frequency, double amplitude, double attack,
                double tau, double phase = 0.0)
{
    if (frequency >= Rate * 0.48) {
        return;  // above the file's range it would only alias
    }
    const std::size_t first = at(start);
    const std::size_t count = std::min(out.size() - std::min(out.size(), first), at(tau * 7.0));
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / Rate;
        double envelope = std::min(1.0, t / attack) * std::exp(-t / tau);
        out[first + i] += amplitude * envelope * std::sin(2.0 * Pi * frequency * t + phase);
    }
}

// Filtered noise with a sharp attack and an exponential tail.
void addNoise(Buffer& out, Random& random, double start, double amplitude, double tau,
              Biquad filter, double attack = 0.0005)
{
    const std::size_t first = at(start);
    const std::size_t count = std::min(out.size() - std::min(out.size(), first), at(tau * 7.0));
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / Rate;
        double envelope = std::min(1.0, t / attack) * std::exp(-t / tau);
        out[first + i] += amplitude * envelope * filter(random.noise());
    }
}

using Kind = Biquad::Kind;

// Key clatter, the drawer's thump and the bell's bright "ching".
Buffer cashRegister()
{
    Random random{11};
    Buffer out = silence(1.0);
    for (double t : {0.0, 0.025, 0.05}) {
        addNoise(out, random, t, 0.35, 0.004, Biquad{Kind::HighPass, 2500, 0.7});
        addPartial(out, t, 1300 + 400 * random.uniform(), 0.12, 0.0005, 0.01);
    }
    // The drawer: a dull low thud with a rattle of loose metal on top.
    for (std::size_t i = at(0.08), n = 0; i < at(0.4); ++i, ++n) {
        double t = static_cast<double>(n) / Rate;
        double frequency = 60.0 + 45.0 * std::exp(-t / 0.03);
        out[i] += 0.9 * std::exp(-t / 0.06) * std::sin(2.0 * Pi * frequency * t);
    }
    addNoise(out, random, 0.08, 0.6, 0.04, Biquad{Kind::LowPass, 700, 0.8});
    addNoise(out, random, 0.085, 0.25, 0.07, Biquad{Kind::BandPass, 1700, 4.0});
    // The bell: a small struck bell's inharmonic partials, two strikes close
    // together as the hammer bounces, over a flash of bright noise.
    const double base{2093.0};
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double levels[] = {0.55, 0.3, 0.14, 0.07};
    const double taus[] = {0.3, 0.18, 0.09, 0.05};
    for (double strike : {0.13, 0.16}) {
        double weight = strike < 0.15 ? 1.0 : 0.6;
        addNoise(out, random, strike, 0.25 * weight, 0.006, Biquad{Kind::HighPass, 5000, 0.7});
        for (int k = 0; k < 4; ++k) {
            addPartial(out, strike, base * ratios[k], levels[k] * weight, 0.001, taus[k]);
            addPartial(out, strike, base * ratios[k] * 1.004, levels[k] * weight * 0.5, 0.001,
                       taus[k]);
        }
    }
    return out;
}

// A sharp crack, then shards tinkling down and bouncing, fewer and quieter.
Buffer glass()
{
    Random random{23};
    Buffer out = silence(1.2);
    addNoise(out, random, 0.0, 1.0, 0.008, Biquad{Kind::HighPass, 1800, 0.7});
    addPartial(out, 0.0, 140, 0.35, 0.001, 0.025);
    for (int k = 0; k < 8; ++k) {
        addPartial(out, 0.0, random.range(2500, 9000), 0.25, 0.0005, random.range(0.04, 0.14));
    }
    for (int k = 0; k < 140; ++k) {
        double u = random.uniform();
        double start = 0.015 + 1.1 * u * u;  // most pieces fall at once, a few later
        double level = 0.5 * std::pow(1.0 - start / 1.2, 1.5) * random.range(0.3, 1.0);
        double frequency = random.range(2500, 11000);
        addNoise(out, random, start, level * 0.5, 0.002, Biquad{Kind::HighPass, 4000, 0.7});
        for (double ratio : {1.0, random.range(1.4, 1.9), random.range(2.3, 3.1)}) {
            addPartial(out, start, frequency * ratio, level / ratio, 0.0003,
                       random.range(0.01, 0.05), random.range(0, 2 * Pi));
        }
    }
    // A few big pieces bounce with a lower ring.
    for (int k = 0; k < 5; ++k) {
        double start = random.range(0.25, 0.9);
        addPartial(out, start, random.range(1400, 2800), 0.15, 0.0005, 0.06);
        addNoise(out, random, start, 0.12, 0.004, Biquad{Kind::HighPass, 2500, 0.7});
    }
    return reverb(out, 0.15, 0.6);
}

// Each clapper has hands of their own (a resonance), a pace of their own and
// joins and stops at their own moment.
Buffer applause(double seconds, int clappers, std::uint64_t seed, double joinUntil,
                double stopFrom)
{
    Random random{seed};
    Buffer out = silence(seconds);
    for (int c = 0; c < clappers; ++c) {
        double resonance = random.range(700, 2600);
        double q = random.range(1.2, 3.0);
        double period = random.range(0.17, 0.27);
        double distance = random.range(0.35, 1.0);
        double t = random.range(0.0, joinUntil);
        double stop = random.range(stopFrom, seconds - 0.1);
        while (t < stop) {
            double level = distance * random.range(0.7, 1.0);
            addNoise(out, random, t, level, random.range(0.006, 0.014),
                     Biquad{Kind::BandPass, resonance * random.range(0.93, 1.07), q});
            addNoise(out, random, t, level * 0.25, 0.004, Biquad{Kind::HighPass, 3000, 0.7});
            t += period + random.range(-0.015, 0.015);
        }
    }
    return reverb(out, 0.25, 0.7);
}

// Snare strokes too fast to tell apart, growing louder, then the last accent
// with a crash cymbal.
Buffer drumroll()
{
    Random random{37};
    Buffer out = silence(3.0);
    const double rollEnd{2.1};
    int hand = 0;
    for (double t = 0.0; t < rollEnd; t += 1.0 / 24.0 + random.range(-0.003, 0.003), ++hand) {
        double velocity = (0.12 + 0.88 * std::pow(t / rollEnd, 1.6)) * (hand % 2 ? 0.85 : 1.0);
        addNoise(out, random, t, 0.5 * velocity, 0.045, Biquad{Kind::BandPass, 3800, 0.6});
        addPartial(out, t, 185, 0.35 * velocity, 0.001, 0.03);
        addPartial(out, t, 330, 0.15 * velocity, 0.001, 0.02);
    }
    const double hit{2.12};
    addNoise(out, random, hit, 0.9, 0.09, Biquad{Kind::BandPass, 3500, 0.6});
    addPartial(out, hit, 190, 0.6, 0.001, 0.06);
    addPartial(out, hit, 58, 0.9, 0.002, 0.12);  // bass drum under the accent
    // The crash: a wash of bright noise over many clashing metal partials.
    addNoise(out, random, hit, 0.6, 0.35, Biquad{Kind::HighPass, 4000, 0.7}, 0.002);
    addNoise(out, random, hit, 0.35, 0.25, Biquad{Kind::BandPass, 7000, 0.8}, 0.002);
    for (int k = 0; k < 70; ++k) {
        addPartial(out, hit, random.range(350, 12000), random.range(0.01, 0.05), 0.002,
                   random.range(0.15, 0.5), random.range(0, 2 * Pi));
    }
    return reverb(out, 0.15, 0.6);
}

// An engine passing by: the pitch drops as it goes (Doppler) and the sound
// swells as it comes near, then fades.
Buffer driveBy()
{
    Random random{41};
    Buffer out = silence(3.0);
    const double speed{22.0};     // m/s, about 80 km/h
    const double closest{6.0};    // m from the listener at the nearest point
    const double passAt{1.45};    // s
    const double sound{343.0};    // m/s
    const double firing{85.0};    // Hz, the engine's beat at steady revs
    double phase = 0.0;
    Biquad tone{Kind::LowPass, 600, 0.7};
    Biquad tyres{Kind::LowPass, 900, 0.7};
    Biquad hiss{Kind::BandPass, 2500, 0.8};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double x = speed * (t - passAt);
        double distance = std::sqrt(x * x + closest * closest);
        double doppler = sound / (sound + speed * x / distance);
        double near = closest / distance;
        phase += 2.0 * Pi * firing * doppler * (1.0 + 0.01 * std::sin(2.0 * Pi * 3.0 * t)) / Rate;
        double engine = 0.0;
        for (int k = 1; k <= 14; ++k) {
            engine += std::sin(k * phase + k * k * 0.7) / std::pow(k, 0.8);
        }
        // Each firing stroke brings a puff of noise: the engine's roughness.
        double pulse = std::pow(0.5 + 0.5 * std::cos(phase), 6.0);
        engine += 1.5 * pulse * random.noise();
        tone.tune(Kind::LowPass, 400 + 2200 * near, 0.7);  // nearer sounds brighter
        double sample = 0.6 * tone(engine);
        sample += 0.6 * tyres(random.noise()) + 0.25 * near * hiss(random.noise());
        out[i] = sample * std::pow(near, 1.3);
    }
    return out;
}

// A soft arpeggio opening into a major-ninth chord over a warm pad.
Buffer startupChime()
{
    Buffer out = silence(3.0);
    const double notes[] = {155.56, 233.08, 392.00, 587.33, 698.46, 932.33};  // Eb Bb G D F Bb
    for (int k = 0; k < 6; ++k) {
        double start = 0.05 + k * 0.11 + (k == 5 ? 0.08 : 0.0);
        double f = notes[k];
        double level = 0.35 - 0.03 * k;
        for (double detune : {1.0, 1.0015}) {
            addPartial(out, start, f * detune, level, 0.012, 1.3);
            addPartial(out, start, 2 * f * detune, level * 0.28, 0.008, 0.5);
            addPartial(out, start, 3 * f * detune, level * 0.08, 0.006, 0.25);
        }
    }
    // The pad swells in under the arpeggio and lets it go at the end.
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double envelope = std::min(1.0, t / 0.7) * std::min(1.0, std::max(0.0, (2.9 - t) / 1.4));
        double pad = 0.0;
        for (double f : {77.78, 155.56, 196.0, 293.66}) {
            pad += std::sin(2 * Pi * f * t) + 0.6 * std::sin(2 * Pi * f * 1.003 * t + 1.0);
        }
        out[i] += 0.05 * envelope * pad;
    }
    Buffer wet = reverb(out, 0.35, 0.8);
    for (std::size_t i = at(2.2); i < wet.size(); ++i) {
        wet[i] *= std::max(0.0, (3.0 - static_cast<double>(i) / Rate) / 0.8);
    }
    return wet;
}

}  // namespace

}  // namespace cuesynth

int main(int argc, char** argv)
{
    using namespace cuesynth;
    if (argc != 2) {
        std::fprintf(stderr, "usage: cuesynth <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Cue {
        const char* name;
        std::function<Buffer()> make;
        double peak;
    };
    const Cue cues[] = {
        {dpu::cue::RightPart, cashRegister, 0.89},
        {dpu::cue::Wrong, glass, 0.89},
        {dpu::cue::ControlDone, [] { return applause(4.0, 40, 101, 0.35, 2.6); }, 0.8},
        // A handful of claps is mostly silence between spikes: denser hands and
        // saturation bring it to the level of the other cues.
        {dpu::cue::RightAnswer,
         [] {
             Buffer claps = applause(1.5, 10, 202, 0.08, 1.0);
             saturate(claps, 3.0);
             return claps;
         },
         0.8},
        {dpu::cue::PutOff, driveBy, 0.85},
        {dpu::cue::TestDone, drumroll, 0.89},
        {dpu::cue::TestStart, startupChime, 0.8},
    };
    for (const Cue& cue : cues) {
        Buffer samples = cue.make();
        finish(samples, cue.peak);
        const std::string path = folder + "/" + cue.name;
        if (!writeWave(path, samples)) {
            std::fprintf(stderr, "cuesynth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
