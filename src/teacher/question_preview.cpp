/*
 * Shows one question record through controls that are built once in the constructor, at the places
 * and sizes of the shared test layout. showQuestion refills those controls for a record and leaves
 * the picture's path and any problem with it in members. cutTexts measures the texts the controls
 * hold at that moment, so its answer belongs to the record given to showQuestion last.
 */
#include "teacher/question_preview.h"

#include "core/theory_test_layout.h"
#include "core/failure.h"
#include "core/theory_rules.h"
#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/question_text_fit.h"

#include <QDir>
#include <QGroupBox>
#include <QRadioButton>

namespace dpu::teacher {

namespace layout = dpu::theory_layout;

QuestionPreview::QuestionPreview(QWidget* parent) : QWidget(parent)
{
    setFixedSize(layout::ClientSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tk::clWhite);
    setPalette(pal);
    setFont(tk::windowFont(layout::WindowFontPixels));
    setToolTip(QStringLiteral("Так питання побачить учень у вікні тесту"));

    m_picture = new tk::Picture(this, layout::PictureArea);
    m_question = new tk::Label(this, layout::QuestionLabel, QString(),
                               tk::FontSpec{layout::QuestionFontPixels, tk::clBlue, true}, true);
    // The question as written, even where it looks like markup.
    m_question->setTextFormat(Qt::PlainText);
    m_frame = new QGroupBox(QStringLiteral("Варіанти відповідей"), this);
    m_frame->setGeometry(layout::AnswersFrame);
    m_frame->setFont(tk::windowFont(layout::AnswersFrameFontPixels));
    const QRect buttons[3] = {layout::AnswerButton1, layout::AnswerButton2, layout::AnswerButton3};
    for (int i = 0; i < 3; ++i) {
        m_answers[i] = new QRadioButton(this);
        m_answers[i]->setGeometry(buttons[i]);
        m_answers[i]->setFocusPolicy(Qt::NoFocus);
    }
}

void QuestionPreview::showQuestion(const TQuestionRecord& record, const QString& folder, bool typing)
{
    // A copy, since taking the mark off changes the record and the caller's must keep it to be
    // saved.
    TQuestionRecord shown = record;
    takeRightAnswerMark(shown);
    m_question->setText(shown.Question.text());
    for (int i = 0; i < 3; ++i)
        m_answers[i]->setText(shown.answer(i + 1).text());

    const QString name = shown.PictureFile.text();
    const QString path = QDir(folder).filePath(name);
    // With typing false the file is read even under the same path, so a picture replaced on disk
    // shows up.
    if (!typing || path != m_pictureShown) {
        // Noted before loading, so a picture that failed is not tried again at each keystroke;
        // m_pictureProblem keeps the reason meanwhile.
        m_pictureShown = path;
        m_pictureProblem.clear();
        // A name that fails this check is never loaded.
        if (!isNameInsideCurrentFolder(name)) {
            m_pictureProblem = QStringLiteral("малюнок має лежати в теці файлу питань");
        } else {
            try {
                m_picture->loadFromFile(path);
            } catch (const Failure& failure) {
                m_pictureProblem = QString::fromUtf8(failure.what());
            }
        }
    }
    m_picture->setVisible(m_pictureProblem.isEmpty());
    // Centred as the test centres them, on the preview's width: it has no
    // frame.
    tk::centreAcross(m_picture, this);
    tk::centreAcross(m_question, this);
}

QStringList QuestionPreview::cutTexts() const
{
    QStringList cut;
    // Field 0 is the question, 1 to 3 the answers: 2 gives "Відповідь 2".
    for (int field : tk::cutQuestionFields(m_question->text(),
                                           {m_answers[0]->text(), m_answers[1]->text(), m_answers[2]->text()}))
        cut << (field == 0 ? QStringLiteral("Питання") : QStringLiteral("Відповідь %1").arg(field));
    return cut;
}

}  // namespace dpu::teacher
