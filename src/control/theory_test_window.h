#pragma once
// TFormT: the theory test. Twelve questions from the question file, each with
// its picture and three answers, against a clock of 600 one-second ticks; OK
// judges the chosen answer, ДАЛІ puts the question off to the end. The end
// shows the knowledge level and appends one "теорія" record.

#include "control/attempt_log.h"
#include "core/question_file.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <cstdint>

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

    // For tests: the state the handlers work on.
    const dpu::QuestionDeck& deck() const { return Deck; }
    int currentQuestion() const { return CurrentQuestion; }
    int rightCount() const { return RightCount; }
    int ticks() const { return Ticks; }
    int feedbackAge() const { return FeedbackAge; }
    bool ended() const { return Ended; }
    const TheoryAttempt& attempt() const { return Attempt; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    friend void ShowRight();
    friend void ShowWrong();
    friend void FinishTest();

    void loadPicture(const QString& name);

    dpu::QuestionFile QuestionFile;
    // Questions, RightAnswers and the loading's SlotPool, PoolTop, DrawnPos.
    dpu::QuestionDeck Deck;
    dpu::TQuestionRecord HeldQuestion{};
    std::uint8_t HeldRight{0};
    std::uint8_t CurrentQuestion{0};
    std::uint8_t RightCount{0};
    std::uint16_t Ticks{0};
    std::uint16_t FeedbackAge{0};
    // Set once the ending has begun: a test whose record could not be written
    // stays open, and must neither count a question again nor end twice.
    bool Ended{false};
    // What the trainee did, for the details log; Recorded once the record is in.
    TheoryAttempt Attempt;
    bool Recorded{false};
    bool DetailsWritten{false};
};

// The feedback after an answer and the ending. They act on the newest test
// window, through FormT.
void ShowRight();
void ShowWrong();
void FinishTest();

inline tk::FormRef<TFormT> FormT;

}  // namespace forms
