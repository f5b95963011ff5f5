#pragma once
// The frame the six study windows share, and the hand-over that chains them:
// each window closes itself, makes the next one and shows it modally from its
// own key handler, so the modal runs nest and unwind together, newest first,
// when the last window closes.

#include "toolkit/application.h"
#include "toolkit/form.h"

class QKeyEvent;

namespace forms {

class CourseWindow : public tk::Form {
    Q_OBJECT

public:
    // 792 x 573, single border, close box only, centred, white: each window
    // exactly covers the one that opened it.
    explicit CourseWindow(const QString& caption);

    // Key events as the windows handle them: the key going down, then the
    // character it types. Tests call them directly.
    virtual void FormKeyDown(int key) { Q_UNUSED(key); }
    virtual void FormKeyPress(QChar key) { Q_UNUSED(key); }

protected:
    // Mark this window to close when its handler returns, then run the next
    // window of the course modally; it returns when the course ends.
    template <class Next>
    void handOver(Next*& next)
    {
        close();
        tk::Application::createForm(next);
        next->showModal();
    }

    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace forms
