#pragma once
// Playing time of the program's sound files, read from their bytes. The mixer
// cannot report the length or position of a MIDI tune, so the media player
// measures both itself and needs the length up front.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace dpu {

// Where the timing reads its bytes from: a buffer, or an open file read piece
// by piece so a file is never held whole just to be timed.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to n bytes from offset on; fewer only at the end or on a
    // read error.
    virtual std::size_t read(std::uint64_t offset, std::uint8_t* into, std::size_t n) = 0;
};

// An open file descriptor of a regular file, read with pread, so its offset
// is left where it was. The caller keeps the descriptor open.
class FileBytes final : public ByteSource {
public:
    FileBytes(int fd, std::uint64_t size) : m_fd{fd}, m_size{size} {}
    std::uint64_t size() const override { return m_size; }
    std::size_t read(std::uint64_t offset, std::uint8_t* into, std::size_t n) override;
    // A read failed (as opposed to the file ending early).
    bool failed() const { return m_failed; }
    // Bytes read so far, for telling how much of a file the timing needed.
    std::uint64_t bytesRead() const { return m_bytesRead; }

private:
    int m_fd;
    std::uint64_t m_size;
    std::uint64_t m_bytesRead{0};
    bool m_failed{false};
};

// Time of the last event of a Standard MIDI File (format 0 or 1), in ms,
// following every tempo change of every track. Empty when the bytes are not a
// well-formed MIDI file.
std::optional<std::int64_t> midiDurationMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> midiDurationMs(const QByteArray& bytes);
std::optional<std::int64_t> midiDurationMs(ByteSource& bytes);

// Playing time of a RIFF WAVE file, from its fmt and data chunks, in ms. A data
// chunk that claims more than the file holds counts only what is there. Empty
// when the header is malformed or missing.
std::optional<std::int64_t> wavDurationMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> wavDurationMs(const QByteArray& bytes);
// Reads the chunk headers and the format only: the sound itself is skipped.
std::optional<std::int64_t> wavDurationMs(ByteSource& bytes);

}  // namespace dpu
