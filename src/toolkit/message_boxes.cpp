#include "toolkit/message_boxes.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tk {
namespace {

BoxRecorder& errorRecorder()
{
    static BoxRecorder recorder;
    return recorder;
}

BoxRecorder& informationRecorder()
{
    static BoxRecorder recorder;
    return recorder;
}

QuestionRecorder& questionRecorder()
{
    static QuestionRecorder recorder;
    return recorder;
}

// The window a box belongs to: the active one, or else the main window, so
// that no box stands alone for a window manager to minimise or lose.
QWidget* boxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return Application::mainForm();
}

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, keepPhrasesWhole(text), QMessageBox::NoButton, boxOwner());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace

QString keepPhrasesWhole(const QString& text)
{
    // About half the width a box takes before it wraps (QMessageBox's soft
    // limit of 500 pixels) at the boxes' font.
    constexpr qsizetype LongestPhrase = 60;
    QString out;
    out.reserve(text.size());
    qsizetype phraseLength = 0;
    bool betweenPhrases = false;  // in the spaces after a phrase's end
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u' ') {
            betweenPhrases = false;
            out += c;
        } else if (betweenPhrases || (i > 0 && (text[i - 1] == u'.' || text[i - 1] == u'!' || text[i - 1] == u'?'))) {
            betweenPhrases = true;
            phraseLength = 0;
            out += c;
            continue;
        } else {
            out += QChar(0x00A0);
        }
        if (++phraseLength > LongestPhrase)
            return text;
    }
    return out;
}

QString withFullStop(const QString& text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

void showErrorBox(const QString& text)
{
    // The program sets no title of its own: the caption is the executable's name.
    const QString caption = QCoreApplication::applicationName();
    const QString message = withFullStop(text);
    if (errorRecorder()) {
        errorRecorder()(caption, message);
        return;
    }
    showBox(QMessageBox::Critical, caption, message);
}

void showInformationBox(const QString& text)
{
    const QString caption = QStringLiteral("Information");
    if (informationRecorder()) {
        informationRecorder()(caption, text);
        return;
    }
    showBox(QMessageBox::Information, caption, text);
}

bool askYesNo(const QString& text)
{
    const QString caption = QCoreApplication::applicationName();
    if (questionRecorder())
        return questionRecorder()(caption, text);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, boxOwner());
    QPushButton* yes = box.addButton(QStringLiteral("Так"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Ні"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void setErrorBoxRecorder(BoxRecorder recorder)
{
    errorRecorder() = std::move(recorder);
}

void setInformationBoxRecorder(BoxRecorder recorder)
{
    informationRecorder() = std::move(recorder);
}

void setQuestionBoxRecorder(QuestionRecorder recorder)
{
    questionRecorder() = std::move(recorder);
}

}  // namespace tk
