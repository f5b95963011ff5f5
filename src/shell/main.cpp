// The program: the main window and the registration window live for the whole
// run; every activity is a modal window opened from the main window.

#include "control/registration_window.h"
#include "core/results_file.h"
#include "shell/first_paint_probe.h"
#include "shell/main_window.h"
#include "toolkit/application.h"

#include <QApplication>

#include <clocale>
#include <cstring>
#include <langinfo.h>

int main(int argc, char* argv[])
{
    // A file size limit must end in an error box, not kill the program.
    dpu::ignoreFileSizeSignal();

    QApplication app(argc, argv);
    // Outside a UTF-8 locale (a fresh Debian has no LANG) Xlib would store
    // the Cyrillic window titles in WM_NAME as Latin-1 garbage. Only the
    // character type is switched: dates still follow the user's locale.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    tk::Application::initialise();
    forms::Tdpu::StartMusicAfterFirstPaint = true;
    tk::Application::createForm(forms::dpu);
    dpu::FirstPaintProbe::watch(forms::dpu);
    tk::Application::createForm(forms::FormReg);
    return tk::Application::run(forms::dpu);
}
