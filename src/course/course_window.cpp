#include "course/course_window.h"

#include "toolkit/fonts.h"
#include "toolkit/guard.h"

#include <QKeyEvent>

namespace forms {

CourseWindow::CourseWindow(const QString& caption)
{
    setWindowTitle(caption);
    setClientSize(792, 573);
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);
    setWindowFont(11);
    // No control takes the focus: every key reaches the window's own handlers.
    setFocusPolicy(Qt::StrongFocus);
}

void CourseWindow::keyPressEvent(QKeyEvent* event)
{
    // Virtual-key codes of the keys the course looks at: space 32, Enter 13.
    int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        key = 13;
    else if (key == Qt::Key_Space)
        key = 32;
    tk::guarded([&] { FormKeyDown(key); });
    // A press whose key-down handed over (or closed) the window types nothing:
    // its character belongs to this window, not to the one it opened.
    if (modalResult() != tk::mrNone)
        return;
    const QString text = event->text();
    if (!text.isEmpty())
        tk::guarded([&] { FormKeyPress(text.at(0)); });
}

}  // namespace forms
