#include "core/media_timing.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

Bytes be32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Bytes chunk(const char* id, const Bytes& payload, bool bigEndian)
{
    Bytes out{id, id + 4};
    append(out, bigEndian ? be32(static_cast<std::uint32_t>(payload.size()))
                          : le32(static_cast<std::uint32_t>(payload.size())));
    append(out, payload);
    return out;
}

// A Standard MIDI File from raw track event bytes (the end-of-track meta
// event is up to each case, so cases can leave it out).
Bytes smf(int format, std::uint16_t division, std::initializer_list<Bytes> tracks)
{
    Bytes header{0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks.size()),
                 static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
    Bytes out = chunk("MThd", header, true);
    for (const Bytes& track : tracks) {
        append(out, chunk("MTrk", track, true));
    }
    return out;
}

const Bytes EndOfTrack{0x00, 0xFF, 0x2F, 0x00};

// A set-tempo meta event after `delta` (already a variable-length quantity).
Bytes tempo(Bytes delta, std::uint32_t micros)
{
    append(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                   static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)});
    return delta;
}

Bytes track(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        append(out, part);
    }
    return out;
}

// Deltas of 480 and 960 ticks as variable-length quantities.
constexpr std::uint8_t D480a{0x83}, D480b{0x60};
constexpr std::uint8_t D960a{0x87}, D960b{0x40};

struct MidiCase {
    std::string name;
    Bytes bytes;
    std::optional<std::int64_t> ms;
};

std::vector<MidiCase> midiCases()
{
    const Bytes noteOn{0x00, 0x90, 0x3C, 0x64};
    return {
        {"one note at the default tempo", smf(0, 480, {track({noteOn, {D960a, D960b, 0x80, 0x3C, 0x00}, EndOfTrack})}), 1000},
        {"no end-of-track event", smf(0, 480, {track({noteOn, {D960a, D960b, 0x80, 0x3C, 0x00}})}), 1000},
        {"delta on the end-of-track counts",
         smf(0, 480, {track({noteOn, {D480a, D480b, 0xFF, 0x2F, 0x00}})}), 500},
        {"tempo doubles halfway",
         smf(0, 480, {track({tempo({0x00}, 500000), noteOn, tempo({D480a, D480b}, 250000),
                             {D960a, D960b, 0x80, 0x3C, 0x00}, EndOfTrack})}),
         500 + 500},
        {"running status",
         smf(0, 480, {track({noteOn, {D480a, D480b, 0x3C, 0x00, D480a, D480b, 0x3E, 0x64,
                                      D480a, D480b, 0x3E, 0x00}, EndOfTrack})}),
         1500},
        {"program change has one data byte",
         smf(0, 480, {track({{0x00, 0xC0, 0x1D}, noteOn, {D480a, D480b, 0x3C, 0x00}, EndOfTrack})}), 500},
        {"format 1: tempo map in the first track",
         smf(1, 480, {track({tempo({D480a, D480b}, 1000000), EndOfTrack}),
                      track({noteOn, {D960a, D960b, 0x80, 0x3C, 0x00}, EndOfTrack})}),
         500 + 1000},
        {"format 1: tempo change in a later track",
         smf(1, 480, {track({noteOn, {D960a, D960b, 0x80, 0x3C, 0x00}, EndOfTrack}),
                      track({tempo({D480a, D480b}, 1000000), EndOfTrack})}),
         500 + 1000},
        {"longest track wins",
         smf(1, 96, {track({{0x60, 0x90, 0x3C, 0x64}, EndOfTrack}),
                     track({{0x81, 0x40, 0x90, 0x3C, 0x64}, EndOfTrack})}),
         1000},
        {"sysex and long text are skipped",
         smf(0, 480, {track({{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},
                             {0x00, 0xFF, 0x01, 0x81, 0x00}, Bytes(128, 'a'),
                             noteOn, {D480a, D480b, 0x80, 0x3C, 0x00}, EndOfTrack})}),
         500},
        {"SMPTE 25 fps x 40 ticks",
         smf(0, 0xE728, {track({noteOn, {0x93, 0x44, 0x80, 0x3C, 0x00}, EndOfTrack})}), 2500},
        // Errors: every one must be refused without reading past the bytes.
        {"empty", {}, std::nullopt},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, std::nullopt},
        {"header without tracks", smf(0, 480, {}), std::nullopt},
        {"format 2", smf(2, 480, {track({EndOfTrack})}), std::nullopt},
        {"data byte with no status", smf(0, 480, {track({{0x00, 0x3C, 0x64}, EndOfTrack})}), std::nullopt},
        {"variable-length quantity of five bytes",
         smf(0, 480, {track({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64}})}), std::nullopt},
        {"meta event longer than its track", smf(0, 480, {track({{0x00, 0xFF, 0x01, 0x7F, 'a'}})}),
         std::nullopt},
    };
}

TEST(MidiDuration, Cases)
{
    for (const MidiCase& c : midiCases()) {
        EXPECT_EQ(dpu::midiDurationMs(c.bytes), c.ms) << c.name;
    }
}

TEST(MidiDuration, DamagedFilesAreRefusedNotOverread)
{
    const Bytes good = smf(1, 480, {track({tempo({0x00}, 400000), EndOfTrack}),
                                    track({{0x00, 0x90, 0x3C, 0x64, D480a, D480b, 0x3C, 0x00},
                                           EndOfTrack})});
    ASSERT_TRUE(dpu::midiDurationMs(good));
    // Every cut short copy is truncated somewhere, so none may give a length.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Bytes cut{good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)};
        EXPECT_FALSE(dpu::midiDurationMs(cut)) << "cut to " << size;
    }
    // Flipping any byte may or may not break the file; it must never crash.
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] ^= 0xFF;
        (void)dpu::midiDurationMs(bad);
    }
    // A track length pointing far past the end of the file.
    Bytes lying = good;
    lying[14 + 4] = 0x7F;
    EXPECT_FALSE(dpu::midiDurationMs(lying));
}

Bytes fmt(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits)
{
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    Bytes out{1, 0, static_cast<std::uint8_t>(channels), 0};
    append(out, le32(rate));
    append(out, le32(rate * align));
    append(out, {static_cast<std::uint8_t>(align), 0, static_cast<std::uint8_t>(bits), 0});
    return out;
}

Bytes riff(std::initializer_list<Bytes> chunks)
{
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) {
        append(body, c);
    }
    return chunk("RIFF", body, false);
}

struct WavCase {
    std::string name;
    Bytes bytes;
    std::optional<std::int64_t> ms;
};

std::vector<WavCase> wavCases()
{
    const Bytes format = chunk("fmt ", fmt(8000, 1, 16), false);  // 16000 bytes a second
    const Bytes data = chunk("data", Bytes(8000, 0), false);
    Bytes cutData = riff({format, data});
    cutData.resize(cutData.size() - 4000);
    Bytes oddList = chunk("LIST", Bytes(5, 'x'), false);
    oddList.push_back(0);  // pad byte of an odd-sized chunk
    Bytes lyingList = riff({chunk("LIST", Bytes(4, 0), false), format, data});
    lyingList[16] = 0xFF;  // the LIST size now reaches past the end

    return {
        {"mono 16-bit", riff({format, data}), 500},
        {"stereo 44.1 kHz", riff({chunk("fmt ", fmt(44100, 2, 16), false), chunk("data", Bytes(176400, 0), false)}), 1000},
        {"other chunks skipped, odd size padded", riff({chunk("fact", le32(4000), false), format, oddList, data}), 500},
        {"data cut short counts what is there", cutData, 250},
        {"empty", {}, std::nullopt},
        {"not RIFF", smf(0, 480, {}), std::nullopt},
        {"RIFF but not WAVE", chunk("RIFF", {'A', 'V', 'I', ' '}, false), std::nullopt},
        {"data before fmt", riff({data, format}), std::nullopt},
        {"no data chunk", riff({format}), std::nullopt},
        {"fmt too short", riff({chunk("fmt ", {1, 0, 1, 0}, false), data}), std::nullopt},
        {"zero byte rate", riff({chunk("fmt ", fmt(0, 1, 16), false), data}), std::nullopt},
        {"chunk longer than the file", lyingList, std::nullopt},
    };
}

TEST(WavDuration, Cases)
{
    for (const WavCase& c : wavCases()) {
        EXPECT_EQ(dpu::wavDurationMs(c.bytes), c.ms) << c.name;
    }
}

// The player times a sound file through its descriptor, piece by piece.
class TimingFromFile : public testing::Test {
protected:
    // The bytes as a file, opened for reading; the descriptor stays open.
    int fileOf(const Bytes& bytes)
    {
        std::FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fflush(file);
        m_files.push_back(file);
        return ::fileno(file);
    }

    void TearDown() override
    {
        for (std::FILE* file : m_files) {
            std::fclose(file);
        }
    }

    std::vector<std::FILE*> m_files;
};

TEST_F(TimingFromFile, GivesTheSameAnswersAsFromMemory)
{
    // A tune far longer than the reading window, so reads cross its edges
    // inside events: 30,000 notes of 96 ticks at 96 a quarter, one second at
    // 60 beats a minute.
    Bytes notes{tempo({0x00}, 1000000)};
    for (int i = 0; i < 30000; ++i) {
        append(notes, {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
    }
    append(notes, EndOfTrack);
    std::vector<MidiCase> midi = midiCases();
    midi.push_back({"long tune", smf(0, 96, {notes}), std::int64_t{30000} * 1000});
    for (const MidiCase& c : midi) {
        dpu::FileBytes file{fileOf(c.bytes), c.bytes.size()};
        EXPECT_EQ(dpu::midiDurationMs(file), c.ms) << c.name;
        EXPECT_FALSE(file.failed()) << c.name;
    }
    for (const WavCase& c : wavCases()) {
        dpu::FileBytes file{fileOf(c.bytes), c.bytes.size()};
        EXPECT_EQ(dpu::wavDurationMs(file), c.ms) << c.name;
    }
}

TEST_F(TimingFromFile, ReadsOnlyWhatTheTimingNeeds)
{
    // A WAVE file is timed from its headers: its sound is not read.
    const Bytes wave = riff({chunk("fmt ", fmt(44100, 2, 16), false), chunk("data", Bytes(8 * 176400, 0), false)});
    dpu::FileBytes waveFile{fileOf(wave), wave.size()};
    EXPECT_EQ(dpu::wavDurationMs(waveFile), 8000);
    EXPECT_LE(waveFile.bytesRead(), std::uint64_t{64 * 1024});

    // A MIDI file's length needs every track, no byte read twice.
    Bytes notes;
    for (int i = 0; i < 20000; ++i) {
        append(notes, {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
    }
    const Bytes tune = smf(0, 96, {notes});
    dpu::FileBytes tuneFile{fileOf(tune), tune.size()};
    EXPECT_EQ(dpu::midiDurationMs(tuneFile), std::int64_t{20000} * 500);
    EXPECT_LE(tuneFile.bytesRead(), tune.size());
    EXPECT_GT(tuneFile.bytesRead(), tune.size() / 2);
}

TEST_F(TimingFromFile, AFailedReadIsToldFromADamagedFile)
{
#ifndef _WIN32
    // A descriptor whose reads fail: Windows has no folder to open as one.
    const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    dpu::FileBytes unreadable{folder, 4096};  // reading a folder fails
    EXPECT_FALSE(dpu::midiDurationMs(unreadable));
    EXPECT_TRUE(unreadable.failed());
    ::close(folder);
#endif

    // A file shorter than it was said to be (cut while timed) is damaged, not unreadable.
    const Bytes good = smf(0, 480, {track({{0x00, 0x90, 0x3C, 0x64}, EndOfTrack})});
    const Bytes cut{good.begin(), good.end() - 3};
    dpu::FileBytes shrunk{fileOf(cut), good.size()};
    EXPECT_FALSE(dpu::midiDurationMs(shrunk));
    EXPECT_FALSE(shrunk.failed());
}

}  // namespace
