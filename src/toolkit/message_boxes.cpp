#include "toolkit/message_boxes.h"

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

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace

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
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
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
