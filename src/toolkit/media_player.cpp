#include "toolkit/media_player.h"
#include "core/platform.h"

#include "core/failure.h"
#include "core/media_timing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>


namespace tk {

namespace {

constexpr int NoError{0};
constexpr int NothingOpen{1};       // a command that needs an open device
constexpr int DeviceRefused{2};     // the mixer would not start the music

enum class Kind { Unknown, Midi, Wave };

Kind kindOf(const QString& name)
{
    const QString suffix = QFileInfo{name}.suffix().toLower();
    if (suffix == u"mid" || suffix == u"midi") {
        return Kind::Midi;
    }
    if (suffix == u"wav") {
        return Kind::Wave;
    }
    return Kind::Unknown;
}

// The mixer's last complaint, or the stock text when it has none.
std::string mediaError()
{
    const char* text = SDL_GetError();
    if (text == nullptr || *text == '\0') {
        return "Unknown error code";
    }
    return text;
}

// Audio is opened once, on the first open(), and stays open: the program
// plays one sound after another and reopening the device would click.
struct AudioState {
    bool ready{false};
    bool failed{false};
    std::string failure;
};

AudioState& audio()
{
    static AudioState state;
    return state;
}

// The player whose music the mixer is playing or holding paused; the mixer has
// one music stream, so starting another player's music halts it.
MediaPlayer* g_owner{nullptr};

// fluidsynth needs a sound font; Debian's timgm6mb-soundfont package puts one
// here. A font chosen by the user through SDL_SOUNDFONTS wins.
void chooseSoundFont()
{
    const char* chosen = std::getenv("SDL_SOUNDFONTS");
    if (chosen != nullptr && *chosen != '\0') {
        return;
    }
    const QDir fonts{QStringLiteral("/usr/share/sounds/sf2")};
    QStringList names = fonts.entryList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        return;
    }
    QString name = names.contains(u"TimGM6mb.sf2") ? QStringLiteral("TimGM6mb.sf2") : names.first();
    Mix_SetSoundFonts(dpu::os::encodeName(fonts.filePath(name)).constData());
}

void ensureAudio()
{
    AudioState& state = audio();
    if (state.ready) {
        return;
    }
    if (state.failed) {
        throw dpu::Failure{state.failure};
    }
    // Without this SDL installs its own SIGINT/SIGTERM handlers and the
    // program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.failed = true;
        state.failure = "No audio device: " + mediaError();
        throw dpu::Failure{state.failure};
    }
    chooseSoundFont();
    Mix_Init(MIX_INIT_MID);  // a missing MIDI backend shows up when a tune is loaded
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        state.failed = true;
        state.failure = "No audio device: " + mediaError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw dpu::Failure{state.failure};
    }
    state.ready = true;
}

// A sound file, opened once: the timing reads what it needs through the
// descriptor and the mixer then reads the same file, so a name swapped for
// another file in between changes nothing. Only a regular file will do: a
// folder crashes the mixer, a device such as /dev/zero never ends and a pipe
// may block for ever. A file larger than maxBytes is refused before it is
// read: the sounds the program plays are a few hundred kilobytes, and the
// MIDI synthesiser holds its whole tune in memory.
struct SoundFile {
    int fd;
    std::uint64_t size;
    FileIdentity identity;
};

SoundFile openSoundFile(const QString& name, std::int64_t maxBytes)
{
    const std::string shownName = name.toStdString();
    const int fd = dpu::os::open(dpu::os::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw dpu::Failure{"Couldn't open " + shownName};
    }
    dpu::FileStat info {};
    if (dpu::os::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        dpu::os::close(fd);
        throw dpu::Failure{"Couldn't open " + shownName + ": not a regular file"};
    }
    if (info.st_size > maxBytes) {
        dpu::os::close(fd);
        throw dpu::Failure{"Cannot play \"" + shownName + "\": the file is too large (" +
                           std::to_string(info.st_size / (1024 * 1024)) + " MB; at most " +
                           std::to_string(maxBytes / (1024 * 1024)) + " MB)"};
    }
    return {fd, static_cast<std::uint64_t>(info.st_size),
            {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}

// Many times the largest tune or cue the program has.
std::int64_t maxBytesOf(Kind kind)
{
    constexpr std::int64_t MaxMidiBytes = std::int64_t{4} * 1024 * 1024;
    constexpr std::int64_t MaxWaveBytes = std::int64_t{32} * 1024 * 1024;
    return kind == Kind::Midi ? MaxMidiBytes : MaxWaveBytes;
}

std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

MediaPlayer::MediaPlayer() : m_clock{steadyMs} {}

void MediaPlayer::checkFile(const QString& name)
{
    dpu::os::close(openSoundFile(name, maxBytesOf(kindOf(name))).fd);
}

MediaPlayer::~MediaPlayer()
{
    close();
}

void MediaPlayer::setClock(Clock clock)
{
    // Keep the position across the switch: bank the time run so far.
    if (m_running) {
        m_accumulated = elapsed();
    }
    m_clock = std::move(clock);
    m_runStart = m_clock();
}

void MediaPlayer::setFileName(const QString& name)
{
    m_fileName = name;
}

QString MediaPlayer::fileName() const
{
    return m_fileName;
}

void MediaPlayer::open()
{
    closeKeepingTune();
    m_error = DeviceRefused;
    const std::string shownName = m_fileName.toStdString();
    const Kind kind = kindOf(m_fileName);
    if (kind == Kind::Unknown) {
        throw dpu::Failure{"Cannot play \"" + shownName + "\": unknown kind of sound file"};
    }
    ensureAudio();

    const SoundFile file = openSoundFile(m_fileName, maxBytesOf(kind));
    if (kind == Kind::Midi && m_kept.music != nullptr && m_kept.identity == file.identity) {
        dpu::os::close(file.fd);
        m_music = std::exchange(m_kept.music, nullptr);
        m_length = m_kept.length;
        m_identity = m_kept.identity;
        m_error = NoError;
        return;
    }
    dpu::FileBytes bytes{file.fd, file.size};
    const std::optional<std::int64_t> length =
        kind == Kind::Midi ? dpu::midiDurationMs(bytes) : dpu::wavDurationMs(bytes);
    if (bytes.failed()) {
        dpu::os::close(file.fd);
        throw dpu::Failure{"Couldn't read " + shownName};
    }
    if (!length) {
        dpu::os::close(file.fd);
        throw dpu::Failure{"\"" + shownName + "\" is damaged or not a " +
                           (kind == Kind::Midi ? "MIDI" : "WAVE") + " file"};
    }

    // The mixer reads from the start of the same descriptor (the timing used
    // pread and left the offset alone) and closes it when done with it: a MIDI
    // tune once loaded, a WAVE file, which it streams, when the music is freed.
    FILE* stream = ::fdopen(file.fd, "rb");
    if (stream == nullptr) {
        dpu::os::close(file.fd);
        throw dpu::Failure{"Couldn't open " + shownName};
    }
    SDL_ClearError();
    SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
    if (source == nullptr) {
        std::fclose(stream);
        throw dpu::Failure{mediaError()};
    }
    // The kind follows the name, not the mixer's guess from the contents.
    // The mixer closes the source itself when it fails.
    Mix_Music* music = Mix_LoadMUSType_RW(source, kind == Kind::Midi ? MUS_MID : MUS_WAV, 1);
    if (music == nullptr) {
        throw dpu::Failure{mediaError()};
    }

    m_music = music;
    m_length = *length;
    m_identity = kind == Kind::Midi ? std::optional{file.identity} : std::nullopt;
    m_error = NoError;
}

void MediaPlayer::play()
{
    if (m_music == nullptr) {
        m_error = NothingOpen;
        return;
    }
    m_error = NoError;
    const std::int64_t done = elapsed();
    if (m_running && done < m_length) {
        return;  // already playing
    }
    const bool resume = m_started && g_owner == this && done < m_length;
    if (resume) {
        Mix_ResumeMusic();
        m_accumulated = done;
    } else {
        // From the start: the end was reached, or the music was never started
        // or was halted by another player (MIDI cannot be sought).
        if (g_owner != nullptr && g_owner != this) {
            g_owner->haltedByOther();
        }
        if (Mix_PlayMusic(m_music, 0) != 0) {
            m_error = DeviceRefused;
            m_running = false;
            m_started = false;
            m_accumulated = std::min(done, m_length);
            return;
        }
        Mix_ResumeMusic();  // a pause left by stop() would otherwise hold the new run
        // Windows' native MIDI opens the system's synthesiser inside
        // Mix_PlayMusic and keeps quiet when it cannot (a machine with no MIDI
        // output); the mixer then has the tune as not playing. That is a
        // refusal: the caller gives the music up instead of opening the
        // synthesiser again at every return, which wine's winmm does not
        // survive. A tune of no length may have ended already.
        if (m_identity && m_length > 0 && Mix_PlayingMusic() == 0) {
            Mix_HaltMusic();
            g_owner = nullptr;
            m_error = DeviceRefused;
            m_running = false;
            m_started = false;
            m_accumulated = std::min(done, m_length);
            return;
        }
        g_owner = this;
        m_started = true;
        m_accumulated = 0;
    }
    m_runStart = m_clock();
    m_running = true;
}

void MediaPlayer::stop()
{
    if (m_music == nullptr) {
        m_error = NothingOpen;
        return;
    }
    m_error = NoError;
    if (!m_running) {
        return;
    }
    m_accumulated = std::min(elapsed(), m_length);
    m_running = false;
    if (g_owner == this) {
        Mix_PauseMusic();
    }
}

void MediaPlayer::close()
{
    closeKeepingTune();
    if (m_kept.music != nullptr) {
        Mix_FreeMusic(m_kept.music);
        m_kept = {};
    }
}

void MediaPlayer::closeKeepingTune()
{
    m_error = NoError;
    if (m_music == nullptr) {
        return;
    }
    if (g_owner == this) {
        Mix_HaltMusic();
        Mix_ResumeMusic();  // leave the mixer unpaused for the next music
        g_owner = nullptr;
    }
    if (m_identity) {
        // A loaded tune is kept for the next open of the same file: loading
        // it again means a new synthesiser and its sound font, tens of
        // milliseconds on the window's thread every time the music comes back.
        if (m_kept.music != nullptr) {
            Mix_FreeMusic(m_kept.music);
        }
        m_kept = {m_music, m_length, *m_identity};
    } else {
        Mix_FreeMusic(m_music);
    }
    m_music = nullptr;
    m_identity.reset();
    m_length = 0;
    m_accumulated = 0;
    m_running = false;
    m_started = false;
}

bool MediaPlayer::isOpen() const
{
    return m_music != nullptr;
}

bool MediaPlayer::isPlaying() const
{
    return m_music != nullptr && m_running && elapsed() < m_length;
}

std::int64_t MediaPlayer::position() const
{
    return std::clamp<std::int64_t>(elapsed(), 0, m_length);
}

std::int64_t MediaPlayer::length() const
{
    return m_length;
}

int MediaPlayer::error() const
{
    return m_error;
}

void MediaPlayer::openAudioDevice()
{
    ensureAudio();
}

void MediaPlayer::shutdownAudio()
{
    AudioState& state = audio();
    if (state.ready) {
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state = AudioState{};
    g_owner = nullptr;
}

std::int64_t MediaPlayer::elapsed() const
{
    return m_running ? m_accumulated + (m_clock() - m_runStart) : m_accumulated;
}

void MediaPlayer::haltedByOther()
{
    m_accumulated = std::min(elapsed(), m_length);
    m_running = false;
    m_started = false;
}

}  // namespace tk
