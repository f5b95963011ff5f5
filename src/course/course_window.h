#pragma once
// The frame the six study windows share, and the hand-over that chains them:
// each window closes itself, makes the next one and shows it modally from its
// own key handler, so the modal runs nest and unwind together, newest first,
// when the last window closes.

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <functional>

class QKeyEvent;
class QPlainTextEdit;

namespace forms {

class CourseWindow : public tk::Form {
    Q_OBJECT

public:
    // tk::ActivityClientSize, single border, close box only, centred, white: each window
    // exactly covers the one that opened it.
    explicit CourseWindow(const QString& caption);

    // Key events as the windows handle them: the key going down, then the
    // character it types. Tests call them directly.
    // The virtual-key codes FormKeyDown receives.
    static constexpr int KeyEnter = 13;
    static constexpr int KeySpace = 32;
    virtual void FormKeyDown(int key) { Q_UNUSED(key); }
    virtual void FormKeyPress(QChar key) { Q_UNUSED(key); }

protected:
    // Mark this window to close when its handler returns, then run the next
    // window of the course modally; it returns when the course ends. The next
    // window is then closed for good and freed once this handler has returned.
    template <class Next>
    void handOver(tk::FormRef<Next>& next)
    {
        close();
        Next* window = tk::Application::createForm(next);
        window->showModal();
        tk::Application::release(window);
    }

    void keyPressEvent(QKeyEvent* event) override;
};

// The course's text boxes: read-only and disabled, so they never take the
// focus, with no border and no scroll bars; long lines wrap. Disabled, they
// keep the colour of their font rather than greying out.
QPlainTextEdit* makeCourseMemo(QWidget* parent, const QRect& geometry, const tk::FontSpec& font);
void setMemoLines(QPlainTextEdit* memo, const QStringList& lines);
QStringList memoLines(const QPlainTextEdit* memo);

// A picture stored inside the program. One that is not there leaves the
// control empty at its design size; the window works without it.
void loadStoredPicture(tk::Picture* picture, const QString& resource);

// A picture that takes a click: the left button pressed and released on it.
// A double click is one click: the second press of it clicks nothing. A hidden
// picture gets no mouse events at all.
class ClickablePicture : public tk::Picture {
    Q_OBJECT

public:
    using tk::Picture::Picture;
    std::function<void()> onClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_secondPress{false};
};

}  // namespace forms
