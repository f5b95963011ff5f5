#pragma once
// The program's one sound channel: a player holding at most one open device
// bound to one MIDI or WAVE file, played through SDL2_mixer. The mixer cannot
// tell where a MIDI tune is, so the player keeps length and position itself:
// the length from the file, the position from the time it has been playing.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct _Mix_Music;

namespace tk {

// Which file, as it was when opened: a file replaced or rewritten under the
// same name is another one.
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t size;
    std::int64_t modifiedSeconds;
    std::int64_t modifiedNanoseconds;
    bool operator==(const FileIdentity&) const = default;
};

class MediaPlayer {
public:
    using Clock = std::function<std::int64_t()>;  // monotonic milliseconds

    MediaPlayer();  // real steady clock
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void setClock(Clock clock);
    void setFileName(const QString& name);  // bare name, relative to the current dir
    QString fileName() const;

    // Closes the device held before, then opens fileName(), which must be a
    // regular file. A MIDI tune closed this way stays loaded, and opening the
    // same file again, unchanged, takes it up without reading it. Throws dpu::Failure with the media system's text; after a
    // failed open nothing is open.
    void open();
    // Starts or resumes playing and returns at once; from the start when the
    // end was reached. Never throws: error() tells how it went.
    void play();
    void stop();  // pauses; play() goes on from here
    void close();  // and lets go of a tune kept loaded (see open())

    bool isOpen() const;
    bool isPlaying() const;
    std::int64_t position() const;  // ms from the start, never beyond length()
    std::int64_t length() const;    // ms; 0 when nothing is open
    int error() const;              // of the last command; 0 = ok

    // Throws dpu::Failure, with open()'s text, when open() would refuse the
    // file for what it is (missing, unreadable, no regular file, too large);
    // cheap: neither reads it nor starts the audio.
    static void checkFile(const QString& name);

    // Opens the audio device now, as the first open() would: it costs a few
    // milliseconds (the music's loading is what takes long), so the program
    // does it before its first paint to tell a missing device first. Throws
    // the failure ("No audio device: ...") that every open() then throws.
    static void openAudioDevice();

    // Closes the audio device and SDL's audio. Players must be closed first.
    // Lets a process flush the disk driver's output before it exits.
    static void shutdownAudio();

private:
    std::int64_t elapsed() const;  // unclamped play time
    void haltedByOther();          // another player took the mixer
    void closeKeepingTune();       // close(), but a MIDI tune stays loaded for reuse

    Clock m_clock;
    QString m_fileName;
    _Mix_Music* m_music{nullptr};
    std::optional<FileIdentity> m_identity;  // of the open MIDI file
    struct KeptTune {
        _Mix_Music* music{nullptr};
        std::int64_t length{0};
        FileIdentity identity{};
    } m_kept;  // the last MIDI tune closed, still loaded
    std::int64_t m_length{0};
    std::int64_t m_accumulated{0};  // play time before the current run
    std::int64_t m_runStart{0};     // clock reading when the current run began
    bool m_running{false};          // the clock counts (between play and stop)
    bool m_started{false};          // the mixer has this music loaded and paused or playing
    int m_error{0};
};

}  // namespace tk
