#pragma once
// A question as the theory test window shows it: the same controls at the
// same places with the same fonts (core/theory_test_layout.h), the picture
// read the way the test reads it.

#include "core/question_record.h"

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QRadioButton;

namespace tk {
class Label;
class Picture;
}  // namespace tk

namespace dpu::teacher {

class QuestionPreview : public QWidget {
    Q_OBJECT
public:
    explicit QuestionPreview(QWidget* parent = nullptr);

    // folder: where the question file lies, whose pictures the test reads.
    // The answers are shown without the right answer's mark, as the test does.
    // typing: the same question being edited, whose picture file is read
    // again only when its name changes.
    void showQuestion(const TQuestionRecord& record, const QString& folder, bool typing = false);
    // Why the picture cannot be shown, empty when it can.
    const QString& pictureProblem() const { return m_pictureProblem; }
    // The parts of the question shown cut off, measured in the test window's
    // own fonts and boxes: "Питання", "Відповідь 2", ...; empty when all fit.
    QStringList cutTexts() const;

private:
    tk::Picture* m_picture;
    tk::Label* m_question;
    QGroupBox* m_frame;
    QRadioButton* m_answers[3];
    QString m_pictureProblem;
    QString m_pictureShown;  // the file read last, not read again while typing
};

}  // namespace dpu::teacher
