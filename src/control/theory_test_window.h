#pragma once
// TFormT: the theory test. Twelve questions from the question file, each with
// its picture and three answers, against a clock of 600 one-second ticks; OK
// judges the chosen answer, ДАЛІ puts the question off to the end. The end
// shows the knowledge level and appends one "теорія" record.

#include "control/attempt_log.h"
#include "core/question_file.h"
#include "core/theory_quiz.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class QGroupBox;
class QProgressBar;
class QRadioButton;

namespace forms {

class TFormT : public tk::Form {
    Q_OBJECT

public:
    TFormT();

    tk::Picture* Image1{};
    tk::Label* Label2{};
    tk::Label* Label1{};
    tk::Label* Label3{};
    QGroupBox* answer{};
    QRadioButton* ans1{};
    QRadioButton* ans2{};
    QRadioButton* ans3{};
    QPushButton* but_ok{};
    QPushButton* but_next{};
    QProgressBar* chas{};
    tk::Timer Timer1;

    void ShowQuestion(int i);
    void but_okClick();
    void but_nextClick();
    void Timer1Timer();

    // The course of the test; the handlers show what it says.
    dpu::TheoryTest Test;

    // For tests: the state the handlers work on.
    const dpu::QuestionDeck& deck() const { return Test.deck(); }
    int currentQuestion() const { return Test.currentQuestion(); }
    int rightCount() const { return Test.rightCount(); }
    bool ended() const { return Test.ended(); }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    friend void FinishTest();
    // The attempt's line of the details log, once; a failure still to show.
    std::optional<QString> appendDetails();
    void loadPicture(const QString& name);
    // Plays, shows and tells what a step of the test says, in its order.
    void showStep(const dpu::TheoryStep& step);

    dpu::QuestionFile QuestionFile;
    // What the trainee did, for the details log.
    bool DetailsWritten{false};
};

// The ending: its cue, the message box, the record. It acts on the newest
// test window, through FormT.
void FinishTest();

inline tk::FormRef<TFormT> FormT;

}  // namespace forms
