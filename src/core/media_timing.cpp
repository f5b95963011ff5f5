#include "core/media_timing.h"
#include "core/platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>


namespace dpu {

namespace {

// A window of the source kept in memory; reads outside it move it.
class Window {
public:
    explicit Window(ByteSource& source) : m_source{source}, m_buffer(std::min<std::uint64_t>(source.size(), Capacity)) {}

    std::uint64_t size() const { return m_source.size(); }

    std::optional<std::uint8_t> at(std::uint64_t pos)
    {
        if (pos < m_start || pos - m_start >= m_held) {
            if (m_buffer.empty()) {
                return std::nullopt;
            }
            m_start = pos;
            m_held = m_source.read(pos, m_buffer.data(), m_buffer.size());
            if (m_held == 0) {
                return std::nullopt;
            }
        }
        return m_buffer[static_cast<std::size_t>(pos - m_start)];
    }

private:
    static constexpr std::uint64_t Capacity{64 * 1024};

    ByteSource& m_source;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_start{0};
    std::size_t m_held{0};
};

// Reads big- or little-endian fields between two offsets of the source, with
// every access bounds-checked, so a damaged file can only end the parse, never
// read past its part.
class Reader {
public:
    Reader(Window& bytes, std::uint64_t begin, std::uint64_t end) : m_bytes{bytes}, m_pos{begin}, m_end{end} {}
    explicit Reader(Window& bytes) : Reader(bytes, 0, bytes.size()) {}

    std::uint64_t pos() const { return m_pos; }
    std::uint64_t left() const { return m_end - m_pos; }
    bool atEnd() const { return m_pos >= m_end; }

    bool skip(std::uint64_t n)
    {
        if (n > left()) {
            return false;
        }
        m_pos += n;
        return true;
    }

    std::optional<std::uint32_t> uintBE(int size)
    {
        std::uint32_t v{0};
        for (int i = 0; i < size; ++i) {
            auto b = byte();
            if (!b) {
                return std::nullopt;
            }
            v = (v << 8) | *b;
        }
        return v;
    }

    std::optional<std::uint32_t> uintLE(int size)
    {
        std::uint32_t v{0};
        for (int i = 0; i < size; ++i) {
            auto b = byte();
            if (!b) {
                return std::nullopt;
            }
            v |= static_cast<std::uint32_t>(*b) << (8 * i);
        }
        return v;
    }

    std::optional<std::uint8_t> byte()
    {
        auto b = peek();
        if (b) {
            ++m_pos;
        }
        return b;
    }

    std::optional<std::uint8_t> peek() const
    {
        if (atEnd()) {
            return std::nullopt;
        }
        return m_bytes.at(m_pos);
    }

    // MIDI variable-length quantity: at most four bytes, seven bits each.
    std::optional<std::uint32_t> vlq()
    {
        std::uint32_t v{0};
        for (int i = 0; i < 4; ++i) {
            auto b = byte();
            if (!b) {
                return std::nullopt;
            }
            v = (v << 7) | (*b & 0x7F);
            if ((*b & 0x80) == 0) {
                return v;
            }
        }
        return std::nullopt;
    }

    bool tag(const char (&id)[5])
    {
        if (left() < 4) {
            return false;
        }
        for (std::uint64_t i = 0; i < 4; ++i) {
            auto b = m_bytes.at(m_pos + i);
            if (!b || *b != static_cast<std::uint8_t>(id[i])) {
                return false;
            }
        }
        m_pos += 4;
        return true;
    }

    // The next n bytes as a reader of their own; this one moves past them.
    // n must not exceed left().
    Reader part(std::uint64_t n)
    {
        Reader inner{m_bytes, m_pos, m_pos + n};
        m_pos += n;
        return inner;
    }

private:
    Window& m_bytes;
    std::uint64_t m_pos;
    std::uint64_t m_end;
};

// A buffer seen as a source.
class SpanBytes final : public ByteSource {
public:
    explicit SpanBytes(std::span<const std::uint8_t> bytes) : m_bytes{bytes} {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* into, std::size_t n) override
    {
        if (offset >= m_bytes.size()) {
            return 0;
        }
        n = std::min<std::size_t>(n, m_bytes.size() - offset);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
        return n;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

std::span<const std::uint8_t> spanOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

struct TempoChange {
    std::int64_t tick;
    std::uint32_t microsPerQuarter;
};

constexpr std::uint32_t DefaultTempo{500000};  // 120 beats a minute

// Walks one track; adds its tempo changes and returns the tick of its last
// event, or empty if the track is damaged.
std::optional<std::int64_t> scanTrack(Reader in, std::vector<TempoChange>& tempos)
{
    std::int64_t tick{0};
    std::uint8_t runningStatus{0};
    while (!in.atEnd()) {
        auto delta = in.vlq();
        auto first = in.peek();
        if (!delta || !first) {
            return std::nullopt;
        }
        tick += *delta;
        std::uint8_t status = *first;
        if (status < 0x80) {
            // Running status: the data byte belongs to the previous channel message.
            if (runningStatus == 0) {
                return std::nullopt;
            }
            status = runningStatus;
        } else {
            in.skip(1);
        }

        if (status < 0xF0) {
            runningStatus = status;
            std::uint8_t kind = status & 0xF0;
            std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (!in.skip(dataBytes)) {
                return std::nullopt;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            runningStatus = 0;
            auto length = in.vlq();
            if (!length || !in.skip(*length)) {
                return std::nullopt;
            }
        } else if (status == 0xFF) {
            runningStatus = 0;
            auto type = in.byte();
            auto length = in.vlq();
            if (!type || !length || *length > in.left()) {
                return std::nullopt;
            }
            Reader data = in.part(*length);
            if (*type == 0x51 && *length == 3) {
                auto micros = data.uintBE(3);
                if (!micros) {
                    return std::nullopt;
                }
                tempos.push_back({tick, *micros});
            } else if (*type == 0x2F) {
                return tick;  // end of track; anything after it is ignored
            }
        } else {
            return std::nullopt;  // real-time and system common bytes never occur in files
        }
    }
    return tick;
}

}  // namespace

std::optional<std::int64_t> midiDurationMs(ByteSource& source)
{
    Window bytes{source};
    Reader in{bytes};
    if (!in.tag("MThd")) {
        return std::nullopt;
    }
    auto headerLength = in.uintBE(4);
    auto format = in.uintBE(2);
    auto trackCount = in.uintBE(2);
    auto division = in.uintBE(2);
    if (!headerLength || !format || !trackCount || !division || *headerLength < 6 ||
        !in.skip(*headerLength - 6)) {
        return std::nullopt;
    }
    if (*format > 1 || *trackCount == 0 || *division == 0) {
        return std::nullopt;
    }

    std::vector<TempoChange> tempos;
    std::int64_t lastTick{0};
    std::uint32_t tracksSeen{0};
    while (tracksSeen < *trackCount) {
        bool isTrack = in.tag("MTrk");
        if (!isTrack && !in.skip(4)) {
            return std::nullopt;  // the file ends before all its tracks
        }
        auto length = in.uintBE(4);
        if (!length || *length > in.left()) {
            return std::nullopt;
        }
        Reader chunk = in.part(*length);
        if (!isTrack) {
            continue;  // unknown chunks are allowed and skipped
        }
        auto end = scanTrack(chunk, tempos);
        if (!end) {
            return std::nullopt;
        }
        lastTick = std::max(lastTick, *end);
        ++tracksSeen;
    }

    if (*division & 0x8000) {
        // SMPTE time: frames a second (as a negative byte) times ticks a frame.
        int frames = -static_cast<int>(static_cast<std::int8_t>(*division >> 8));
        int ticksPerFrame = *division & 0xFF;
        if (frames <= 0 || ticksPerFrame == 0) {
            return std::nullopt;
        }
        double fps = frames == 29 ? 29.97 : frames;
        return std::llround(static_cast<double>(lastTick) * 1000.0 / (fps * ticksPerFrame));
    }

    // Tempo changes of all tracks apply to the whole file; later ones at the
    // same tick win, as they would when played.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double micros{0};
    std::int64_t tick{0};
    std::uint32_t tempo{DefaultTempo};
    for (const auto& change : tempos) {
        if (change.tick >= lastTick) {
            break;
        }
        micros += static_cast<double>(change.tick - tick) * tempo / *division;
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
    micros += static_cast<double>(lastTick - tick) * tempo / *division;
    return std::llround(micros / 1000.0);
}

std::optional<std::int64_t> midiDurationMs(std::span<const std::uint8_t> bytes)
{
    SpanBytes source{bytes};
    return midiDurationMs(source);
}

std::optional<std::int64_t> midiDurationMs(const QByteArray& bytes)
{
    return midiDurationMs(spanOf(bytes));
}

std::optional<std::int64_t> wavDurationMs(ByteSource& source)
{
    Window bytes{source};
    Reader in{bytes};
    if (!in.tag("RIFF") || !in.skip(4) || !in.tag("WAVE")) {
        return std::nullopt;
    }
    std::uint32_t bytesPerSecond{0};
    while (!in.atEnd()) {
        bool isFormat = in.tag("fmt ");
        bool isData = !isFormat && in.tag("data");
        if (!isFormat && !isData && !in.skip(4)) {
            return std::nullopt;
        }
        auto size = in.uintLE(4);
        if (!size) {
            return std::nullopt;
        }
        if (isData) {
            if (bytesPerSecond == 0) {
                return std::nullopt;  // sound before its format: cannot be timed
            }
            // Recorders that never finished a file leave a bogus size; the
            // player plays what is there.
            std::uint64_t present = std::min<std::uint64_t>(*size, in.left());
            return static_cast<std::int64_t>(present) * 1000 / bytesPerSecond;
        }
        if (*size > in.left()) {
            return std::nullopt;
        }
        Reader chunk = in.part(*size);
        if (isFormat) {
            auto tag = chunk.uintLE(2);
            auto channels = chunk.uintLE(2);
            auto sampleRate = chunk.uintLE(4);
            auto byteRate = chunk.uintLE(4);
            auto blockAlign = chunk.uintLE(2);
            if (!tag || !channels || !sampleRate || !byteRate || !blockAlign || *channels == 0) {
                return std::nullopt;
            }
            bytesPerSecond = *byteRate != 0 ? *byteRate : *sampleRate * *blockAlign;
            if (bytesPerSecond == 0) {
                return std::nullopt;
            }
        }
        if (*size % 2 == 1) {
            in.skip(1);  // chunks are padded to an even length
        }
    }
    return std::nullopt;  // no data chunk
}

std::optional<std::int64_t> wavDurationMs(std::span<const std::uint8_t> bytes)
{
    SpanBytes source{bytes};
    return wavDurationMs(source);
}

std::optional<std::int64_t> wavDurationMs(const QByteArray& bytes)
{
    return wavDurationMs(spanOf(bytes));
}

std::size_t FileBytes::read(std::uint64_t offset, std::uint8_t* into, std::size_t n)
{
    std::size_t done{0};
    while (done < n && offset + done < m_size) {
        const ssize_t got = os::pread(m_fd, into + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_failed = true;
            break;
        }
        if (got == 0) {
            break;  // shorter than it was: the parse ends as at a damaged end
        }
        done += static_cast<std::size_t>(got);
    }
    m_bytesRead += done;
    return done;
}

}  // namespace dpu
