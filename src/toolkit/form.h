#pragma once
// The base of every window: a fixed-size top-level window with the modal
// behaviour the program's handlers are written for.
//
// close() from inside one of the window's own handlers while it is shown
// modally ends nothing at once: it only marks the modal run to end. The
// handler runs on (it may even show a further window modally); when it has
// returned, the modal loop ends, FormClose runs, the window hides and
// showModal() returns.

#include <QPointer>
#include <QSize>
#include <QWidget>

class QAbstractButton;

namespace tk {

// The client size of the main menu's activity windows: the slideshow, the
// course, the practical control and the About window.
inline constexpr QSize ActivityClientSize{792, 573};

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);

    // Runs FormCreate through the guard; the application object calls it
    // once the window's global reference is set.
    void create();

    // Shows the window modally with a nested event loop; returns the modal result.
    int showModal();
    // Marks a modal run to end, or closes a window that is not modal.
    void close();

    // Makes the window transient for the main window (Application::mainForm),
    // as every window of the program but the main one is; showModal() does it.
    void keepWithMainWindow();

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    // Enter presses the focused push button, else the default one; Esc the
    // cancel one.
    void setDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    void setCancelButton(QAbstractButton* button) { m_cancelButton = button; }

protected:
    // Window layout: fixed single border, given client size.
    void setClientSize(int width, int height);
    void setClientSize(QSize size) { setClientSize(size.width(), size.height()); }
    // System menu with close box; minimise too when asked. Never maximise.
    void setBorderIcons(bool minimize);
    void placeAt(int left, int top);
    // In the centre of the desktop when first shown.
    void placeCentred();
    void setColour(const QColor& colour);
    // The window font, which controls without a font of their own use.
    void setWindowFont(int pixelSize);

    // Window events; a subclass overrides those it handles.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_modalResult{mrNone};
    bool m_inModalLoop{false};
    bool m_centred{false};
    QAbstractButton* m_defaultButton{nullptr};
    QAbstractButton* m_cancelButton{nullptr};
};

// A global window reference. It becomes null when its window is freed, so a
// freed window is never reached through it.
template <class T>
using FormRef = QPointer<T>;

}  // namespace tk
