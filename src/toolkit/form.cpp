#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/fonts.h"
#include "toolkit/guard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tk {

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setBorderIcons(false);
    setWindowFont(11);
}

void Form::create()
{
    guarded([this] { FormCreate(); });
}

void Form::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void Form::setBorderIcons(bool minimize)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
}

void Form::placeAt(int left, int top)
{
    m_centred = false;
    move(left, top);
}

void Form::placeCentred()
{
    m_centred = true;
}

void Form::setColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void Form::setWindowFont(int pixelSize)
{
    setFont(windowFont(pixelSize));
}

int Form::showModal()
{
    m_modalResult = mrNone;
    // An error in the show handler is reported before the window shows; the
    // window still opens.
    guarded([this] { FormShow(); });
    keepWithMainWindow();
    // Centred only the first time: a window shown again (the registration)
    // stays where the user moved it.
    if (m_centred) {
        m_centred = false;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desk = screen->availableGeometry();
            move(desk.x() + (desk.width() - width()) / 2, desk.y() + (desk.height() - height()) / 2);
        }
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    if (!focusWidget())
        focusNextChild();

    m_inModalLoop = true;
    QEventLoop loop;
    // One event at a time, like the toolkit the handlers were written for: a
    // close request is looked at only after the handler that made it returned.
    while (m_modalResult == mrNone && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    guarded([this] { FormClose(); });
    m_inModalLoop = false;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void Form::keepWithMainWindow()
{
    Form* main = Application::mainForm();
    if (!main || main == this)
        return;
    // X gives a window its owner (WM_TRANSIENT_FOR) only when it is a dialog.
    if (windowType() != Qt::Dialog) {
        const QPoint at = pos();
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        move(at);
    }
    // Made now if not yet made, so the ownership is in place when the window
    // manager first sees the window.
    winId();
    main->winId();
    if (windowHandle() && main->windowHandle())
        windowHandle()->setTransientParent(main->windowHandle());
}

void Form::close()
{
    if (m_inModalLoop) {
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        return;
    }
    QWidget::close();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (m_inModalLoop) {
        // The close box of a modal window: the loop closes it properly.
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        event->ignore();
        return;
    }
    guarded([this] { FormClose(); });
    event->accept();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Only a push button takes Enter: on a check box it would toggle it,
        // which is the space bar's job.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QAbstractButton* target = focused ? focused : m_defaultButton;
        if (target && target->isVisible() && target->isEnabled()) {
            target->click();
            return;
        }
    } else if (key == Qt::Key_Escape) {
        if (m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled()) {
            m_cancelButton->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tk
