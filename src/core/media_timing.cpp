#include "core/media_timing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dpu {

namespace {

// Reads big- or little-endian fields with every access bounds-checked, so a
// damaged file can only end the parse, never read past the buffer.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes{bytes} {}

    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    bool skip(std::size_t n)
    {
        if (n > left()) {
            return false;
        }
        m_pos += n;
        return true;
    }

    std::optional<std::uint32_t> uintBE(int size)
    {
        if (static_cast<std::size_t>(size) > left()) {
            return std::nullopt;
        }
        std::uint32_t v{0};
        for (int i = 0; i < size; ++i) {
            v = (v << 8) | m_bytes[m_pos++];
        }
        return v;
    }

    std::optional<std::uint32_t> uintLE(int size)
    {
        if (static_cast<std::size_t>(size) > left()) {
            return std::nullopt;
        }
        std::uint32_t v{0};
        for (int i = 0; i < size; ++i) {
            v |= static_cast<std::uint32_t>(m_bytes[m_pos++]) << (8 * i);
        }
        return v;
    }

    std::optional<std::uint8_t> byte()
    {
        if (atEnd()) {
            return std::nullopt;
        }
        return m_bytes[m_pos++];
    }

    std::optional<std::uint8_t> peek() const
    {
        if (atEnd()) {
            return std::nullopt;
        }
        return m_bytes[m_pos];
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
        bool same = std::equal(id, id + 4, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos));
        if (same) {
            m_pos += 4;
        }
        return same;
    }

    std::span<const std::uint8_t> take(std::size_t n)
    {
        auto part = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return part;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos{0};
};

struct TempoChange {
    std::int64_t tick;
    std::uint32_t microsPerQuarter;
};

constexpr std::uint32_t DefaultTempo{500000};  // 120 beats a minute

// Walks one track; adds its tempo changes and returns the tick of its last
// event, or empty if the track is damaged.
std::optional<std::int64_t> scanTrack(std::span<const std::uint8_t> track,
                                      std::vector<TempoChange>& tempos)
{
    Reader in{track};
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
            auto data = in.take(*length);
            if (*type == 0x51 && data.size() == 3) {
                tempos.push_back({tick, static_cast<std::uint32_t>(data[0]) << 16 |
                                            static_cast<std::uint32_t>(data[1]) << 8 | data[2]});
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

std::optional<std::int64_t> midiDurationMs(std::span<const std::uint8_t> bytes)
{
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
        auto chunk = in.take(*length);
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

std::optional<std::int64_t> midiDurationMs(const QByteArray& bytes)
{
    return midiDurationMs(std::span{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())});
}

std::optional<std::int64_t> wavDurationMs(std::span<const std::uint8_t> bytes)
{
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
            std::size_t present = std::min<std::size_t>(*size, in.left());
            return static_cast<std::int64_t>(present) * 1000 / bytesPerSecond;
        }
        if (*size > in.left()) {
            return std::nullopt;
        }
        auto chunk = in.take(*size);
        if (isFormat) {
            Reader fmt{chunk};
            auto tag = fmt.uintLE(2);
            auto channels = fmt.uintLE(2);
            auto sampleRate = fmt.uintLE(4);
            auto byteRate = fmt.uintLE(4);
            auto blockAlign = fmt.uintLE(2);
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

std::optional<std::int64_t> wavDurationMs(const QByteArray& bytes)
{
    return wavDurationMs(std::span{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())});
}

}  // namespace dpu
