/*
 * Measures a question and its three answers with real but unshown widgets, comparing each size
 * hint's width with the room the layout gives. A text exactly as wide as its room still fits.
 */
#include "toolkit/question_text_fit.h"

#include "core/theory_test_layout.h"
#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"

#include <QRadioButton>
#include <QWidget>

namespace tk {

namespace layout = dpu::theory_layout;

std::vector<int> cutQuestionFields(const QString& question, const std::array<QString, 3>& answers)
{
    // The test window's controls, never shown: their size hints are what
    // the window lays out.
    QWidget window;
    window.setFixedSize(layout::ClientSize);
    window.setFont(windowFont(layout::WindowFontPixels));
    std::vector<int> cut;
    Label line(&window, layout::QuestionLabel, QString(), FontSpec{layout::QuestionFontPixels, clBlue, true}, true);
    // Plain text makes markup such as "<b>" count as the characters typed.
    line.setTextFormat(Qt::PlainText);
    line.setText(question);
    if (!question.isEmpty() && line.sizeHint().width() > layout::ClientSize.width())
        cut.push_back(0);
    const QRect boxes[3] = {layout::AnswerButton1, layout::AnswerButton2, layout::AnswerButton3};
    for (int i = 0; i < 3; ++i) {
        QRadioButton button(&window);
        button.setGeometry(boxes[i]);
        button.setText(answers[static_cast<std::size_t>(i)]);
        // The hint includes the radio mark as well as the text. Index i + 1 leaves 0 for the
        // question.
        if (!button.text().isEmpty() && button.sizeHint().width() > boxes[i].width())
            cut.push_back(i + 1);
    }
    return cut;
}

}  // namespace tk
