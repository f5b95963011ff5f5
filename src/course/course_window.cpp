#include "course/course_window.h"

#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/guard.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace forms {

CourseWindow::CourseWindow(const QString& caption)
{
    setWindowTitle(caption);
    setClientSize(tk::ActivityClientSize);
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
        key = KeyEnter;
    else if (key == Qt::Key_Space)
        key = KeySpace;
    tk::guarded([&] { FormKeyDown(key); });
    // A press whose key-down handed over (or closed) the window types nothing:
    // its character belongs to this window, not to the one it opened.
    if (modalResult() != tk::mrNone)
        return;
    const QString text = event->text();
    if (!text.isEmpty())
        tk::guarded([&] { FormKeyPress(text.at(0)); });
}

QPlainTextEdit* makeCourseMemo(QWidget* parent, const QRect& geometry, const tk::FontSpec& font)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(geometry);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(tk::windowFont(font.pixelSize, font.bold));
    memo->setReadOnly(true);
    memo->setEnabled(false);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(1);
    QPalette p = memo->palette();
    const QColor text = font.colour.isValid() ? font.colour : tk::clBlack;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Base, tk::clWhite);
    }
    memo->setPalette(p);
    return memo;
}

void setMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    memo->clear();
    for (const QString& line : lines)
        memo->appendPlainText(line);
}

QStringList memoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    if (lines.size() == 1 && lines.front().isEmpty())
        lines.clear();
    return lines;
}

void loadStoredPicture(tk::Picture* picture, const QString& resource)
{
    if (QPixmap(resource).isNull()) {
        qWarning().noquote() << "stored picture missing:" << resource;
        return;
    }
    picture->loadStored(resource);
}

void ClickablePicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_secondPress = true;
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !onClick)
        return;
    if (m_secondPress) {
        m_secondPress = false;
        return;
    }
    // Released off the picture, or after it blinked out: no click.
    if (!isVisible() || !rect().contains(event->position().toPoint()))
        return;
    tk::guarded(onClick);
}

}  // namespace forms
