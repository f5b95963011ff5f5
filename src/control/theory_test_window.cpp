#include "control/theory_test_window.h"

#include "control/registration_window.h"
#include "core/theory_test_layout.h"
#include "core/cue_names.h"
#include "core/failure.h"
#include "core/results_file.h"
#include "core/theory_rules.h"
#include "core/theory_quiz.h"
#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sound_output.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>

#include <array>

namespace forms {
namespace {

QRadioButton* makeAnswerButton(QWidget* parent, const QRect& geometry)
{
    auto* button = new QRadioButton(parent);
    button->setGeometry(geometry);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

TFormT::TFormT() : Timer1(this, 1000, false, [this] { Timer1Timer(); })
{
    setWindowTitle(QStringLiteral("ТЕСТИ"));
    setClientSize(dpu::theory_layout::ClientSize.width(), dpu::theory_layout::ClientSize.height());
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);
    setWindowFont(dpu::theory_layout::WindowFontPixels);

    Image1 = new tk::Picture(this, dpu::theory_layout::PictureArea);
    Label2 = new tk::Label(this, dpu::theory_layout::ClockCaption, QStringLiteral("А час минає :"),
                           tk::FontSpec{13, tk::clRed, true}, true);
    Label1 = new tk::Label(this, dpu::theory_layout::QuestionLabel, QStringLiteral("label1"),
                           tk::FontSpec{dpu::theory_layout::QuestionFontPixels, tk::clBlue, true}, true);
    Label3 = new tk::Label(this, dpu::theory_layout::FeedbackLabel, QString(), tk::FontSpec{19, tk::clRed, true}, true);

    // A captioned frame only: the three answer buttons lie on it but belong to
    // the window, so they form one group of their own.
    answer = new QGroupBox(QStringLiteral("Варіанти відповідей"), this);
    answer->setGeometry(dpu::theory_layout::AnswersFrame);
    answer->setFont(tk::windowFont(dpu::theory_layout::AnswersFrameFontPixels));
    answer->setFocusPolicy(Qt::NoFocus);
    ans1 = makeAnswerButton(this, dpu::theory_layout::AnswerButton1);
    ans2 = makeAnswerButton(this, dpu::theory_layout::AnswerButton2);
    ans3 = makeAnswerButton(this, dpu::theory_layout::AnswerButton3);

    const tk::FontSpec buttonFont{16, tk::clBlack, false};
    but_ok = tk::makeButton(this, dpu::theory_layout::OkButton, QStringLiteral("OK"), buttonFont);
    but_next = tk::makeButton(this, dpu::theory_layout::NextButton, QStringLiteral("ДАЛІ"), buttonFont);
    tk::onClick(but_ok, [this] { but_okClick(); });
    tk::onClick(but_next, [this] { but_nextClick(); });

    chas = new QProgressBar(this);
    chas->setGeometry(dpu::theory_layout::ClockBar);
    chas->setRange(0, dpu::TheoryTestTicks);
    chas->setValue(0);
    chas->setTextVisible(false);

    QWidget::setTabOrder(ans1, ans2);
    QWidget::setTabOrder(ans2, ans3);
    QWidget::setTabOrder(ans3, but_ok);
    QWidget::setTabOrder(but_ok, but_next);
    // Of the answers only the chosen one is a tab stop; with none chosen Tab
    // goes between OK and ДАЛІ alone. A click still focuses any of them.
    for (QRadioButton* button : {ans1, ans2, ans3}) {
        button->setFocusPolicy(Qt::ClickFocus);
        connect(button, &QAbstractButton::toggled, button, [button](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    but_ok->setFocus();
}

void TFormT::FormCreate()
{
    Timer1.setEnabled(true);
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::TestStart));
    Test.load(QuestionFile);
    ShowQuestion(0);
}

void TFormT::loadPicture(const QString& name)
{
    // Refused like a file that is not there: the name came from an editable file.
    if (!dpu::isNameInsideCurrentFolder(name))
        throw dpu::Failure("Cannot open file " + name.toStdString());
    Image1->loadFromFile(name);
}

void TFormT::ShowQuestion(int i)
{
    const dpu::TQuestionRecord& q = Test.deck().Questions[i];
    Label1->setText(q.Question.text());
    ans1->setText(q.Answer1.text());
    ans2->setText(q.Answer2.text());
    ans3->setText(q.Answer3.text());
    // A picture that fails to load leaves the previous one, uncentred, and the
    // question uncentred too; the error box tells why.
    loadPicture(q.PictureFile.text());
    tk::centreAcross(Image1, this);
    tk::centreAcross(Label1, this);
}

void TFormT::but_okClick()
{
    const std::array<QRadioButton*, 3> buttons{ans1, ans2, ans3};
    int chosen = 0;
    for (int b = 0; b < 3; ++b)
        if (buttons[b]->isChecked())
            chosen = b + 1;
    showStep(Test.answer(chosen));
}

void TFormT::but_nextClick()
{
    showStep(Test.putOff());
}

void TFormT::Timer1Timer()
{
    showStep(Test.tick());
}

void TFormT::showStep(const dpu::TheoryStep& step)
{
    if (step.cue)
        tk::SoundOutput::instance().PlayCue(QString::fromUtf8(step.cue));
    if (step.feedback) {
        // A new word is centred on a fixed width, not the window's; a cleared
        // one keeps its place.
        FormT->Label3->setText(*step.feedback);
        if (!step.feedback->isEmpty())
            FormT->Label3->move((dpu::theory_layout::FeedbackCentreWidth - FormT->Label3->width()) / 2, FormT->Label3->y());
    }
    if (step.clock)
        chas->setValue(*step.clock);
    if (step.ended)
        FinishTest();
    else if (step.show)
        ShowQuestion(*step.show);
}

void TFormT::FormClose()
{
    Timer1.setEnabled(false);
    tk::SoundOutput::instance().RestoreMusic();
    // In place of the record when the test was broken off.
    showDetailsFailure(appendDetails());
}

std::optional<QString> TFormT::appendDetails()
{
    return appendTraineeAttempt(DetailsWritten, Test.details(FormReg->ResultRec.controlDate()));
}

void FinishTest()
{
    const dpu::TheoryEnding ending = FormT->Test.ending();
    FormT->Label3->setText(QString());
    // Off before the message box, whose loop would deliver further ticks.
    FormT->Timer1.setEnabled(false);
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(ending.cue));
    tk::showInformationBox(ending.message);
    tk::SoundOutput::instance().RestoreMusic();
    // A record that could not be written ends the finish here: the window
    // stays open, clock off, and the test stays ended.
    const std::array<dpu::ResultEntry, 1> record{{{QString(dpu::ControlKindTheory), ending.score}}};
    // The details line right after the record, while a logout still waits.
    std::optional<QString> detailsFailure;
    if (AppendControlResults(record, [&] {
            FormT->Test.setRecorded();
            detailsFailure = FormT->appendDetails();
        })) {
        showDetailsFailure(detailsFailure);
        FormT->close();
    }
}

}  // namespace forms
