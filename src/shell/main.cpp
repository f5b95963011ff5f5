// The program: the main window and the registration window live for the whole
// run; every activity is a modal window opened from the main window.

#include "control/registration_window.h"
#include "core/results_file.h"
#include "core/utf8_character_type.h"
#include "shell/first_paint_probe.h"
#include "shell/main_window.h"
#include "toolkit/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A file size limit must end in an error box, not kill the program.
    dpu::ignoreFileSizeSignal();

    QApplication app(argc, argv);
    dpu::keepUtf8CharacterType();
    tk::Application::initialise();
    forms::Tdpu::StartMusicAfterFirstPaint = true;
    tk::Application::createForm(forms::dpu);
    dpu::FirstPaintProbe::watch(forms::dpu, app.arguments());
    tk::Application::createForm(forms::FormReg);
    return tk::Application::run(forms::dpu);
}
