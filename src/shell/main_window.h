#pragma once
// Tdpu: the main window. The menu of activities, the activity launch around
// each one, and the one sound channel the whole program shares: the
// background music and the cues of the controls.

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/media_player.h"
#include "toolkit/sound_output.h"

#include <functional>

namespace forms {

class Tdpu : public tk::Form, public tk::SoundOutput {
    Q_OBJECT

public:
    Tdpu();

    // The controls, as the window names them.
    QPushButton* test{};
    QPushButton* teor{};
    QPushButton* zbor_razbor{};
    tk::MediaPlayer MediaPlayer1;
    tk::Timer MainTimer;
    QPushButton* AboutBut{};
    tk::Picture* Image1{};
    QCheckBox* Playenable{};
    QPushButton* tren{};

    void testClick();
    void teorClick();
    void zbor_razborClick();
    void playenableClick();
    void refresh();
    void MainTimerTimer();
    void AboutButClick();
    void trenClick();
    void Image1MouseDown(Qt::MouseButton button, int x, int y);

    // The sound channel as the controls use it.
    void PlayCue(const QString& name) override;
    void RestoreMusic() override;

    bool musicAvailable() const { return MusicAvailable; }

    // The activity launch: timer off, music stopped, the registration when
    // asked for, the activity window made and shown modally, timer on, music
    // resumed. createActivity makes the window through the application object.
    void launchActivity(bool withRegistration, const std::function<tk::Form*()>& createActivity);

    // Loading the synthesiser's sound font takes longer than everything else
    // at start-up, so the program opens the music only once the window has
    // painted itself. Set before the window is made; when off (tests), the
    // creation handler starts the music itself.
    static inline bool StartMusicAfterFirstPaint = false;

protected:
    void FormCreate() override;
    void FormClose() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Plays when the music box is ticked, else stops.
    void followTheBox();
    // Opens and plays the music; a failure makes it unavailable for the run,
    // and a failed open is reported in the error box.
    void startMusic();
    // Starts the music now if it still waits for the first paint, so nothing
    // touches the player before it.
    void startPendingMusic();

    bool MusicPending{false};
    bool MusicStartQueued{false};

    bool MusicAvailable{false};
};

// The main window, reached by every other window.
inline Tdpu* dpu = nullptr;

}  // namespace forms
