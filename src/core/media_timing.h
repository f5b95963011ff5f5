#pragma once
// Playing time of the program's sound files, read from their bytes. The mixer
// cannot report the length or position of a MIDI tune, so the media player
// measures both itself and needs the length up front.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <span>

namespace dpu {

// Time of the last event of a Standard MIDI File (format 0 or 1), in ms,
// following every tempo change of every track. Empty when the bytes are not a
// well-formed MIDI file.
std::optional<std::int64_t> midiDurationMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> midiDurationMs(const QByteArray& bytes);

// Playing time of a RIFF WAVE file, from its fmt and data chunks, in ms. A data
// chunk that claims more than the file holds counts only what is there. Empty
// when the header is malformed or missing.
std::optional<std::int64_t> wavDurationMs(std::span<const std::uint8_t> bytes);
std::optional<std::int64_t> wavDurationMs(const QByteArray& bytes);

}  // namespace dpu
