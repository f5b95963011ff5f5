#pragma once
// The program's one sound channel as the activities use it. The main window
// owns the player and implements this; the activities reach it through
// SoundOutput::instance(), so they need nothing of the main window.

#include <QString>

namespace tk {

class SoundOutput {
public:
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Sets the file name, opens and plays it: whatever played before stops.
    virtual void PlayCue(const QString& name) = 0;
    // Puts the music back, opened and silent.
    virtual void RestoreMusic() = 0;

    // The channel made last; there is one a run.
    static SoundOutput& instance() { return *s_instance; }

protected:
    SoundOutput() { s_instance = this; }
    ~SoundOutput()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline SoundOutput* s_instance = nullptr;
};

}  // namespace tk
