// The start-up floor: the least a Qt Widgets program can do to show what the
// main window shows (a fixed 693 x 519 window, the same 692 x 519 JPEG in a
// label, five push buttons and a check box). Built twice: floor_plain, and
// floor_midi, which first opens SDL2_mixer and plays the same MIDI file, as a
// program that starts its music before its window would.

#include "shell/first_paint_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#ifdef FLOOR_WITH_MIDI
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

#ifdef FLOOR_WITH_MIDI
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        std::fprintf(stderr, "floor_midi: no audio: %s\n", Mix_GetError());
        return 1;
    }
    if (std::getenv("SDL_SOUNDFONTS") == nullptr)
        Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    Mix_Init(MIX_INIT_MID);
    Mix_Music* music = Mix_LoadMUS("Arrock2.mid");
    if (music == nullptr || Mix_PlayMusic(music, -1) != 0) {
        std::fprintf(stderr, "floor_midi: cannot play Arrock2.mid: %s\n", Mix_GetError());
        return 1;
    }
#endif

    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(693, 519);
    window.move(61, 6);
    auto* picture = new QLabel(&window);
    picture->setGeometry(0, 0, 692, 519);
    picture->setPixmap(QPixmap(QStringLiteral(FLOOR_PICTURE)));
    for (int i = 0; i < 5; ++i)
        (new QPushButton(QStringLiteral("Button %1").arg(i + 1), &window))->setGeometry(80, 331 + 30 * i, 521, 25);
    (new QCheckBox(&window))->setGeometry(275, 486, 13, 15);
    dpu::FirstPaintProbe::watch(&window, app.arguments());
    window.show();
    const int code = app.exec();

#ifdef FLOOR_WITH_MIDI
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
    return code;
}
