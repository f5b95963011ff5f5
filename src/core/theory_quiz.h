#pragma once
// The theory test without its window: the order of the questions and what
// ДАЛІ does to it, the judging of an answer and the score, the feedback word
// and its age, the clock and the ending. Each call says what the window must
// do next; the window only shows it, plays it and writes the record.

#include "core/attempt_details.h"
#include "core/question_file.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dpu {

// The time allowed, in ticks of one second: the test ends at the tick after.
inline constexpr int TheoryTestTicks = 600;
// The feedback word is cleared at this age, in ticks.
inline constexpr int FeedbackLifeTicks = 2;

inline const QString RightWord = QStringLiteral("ПРАВИЛЬНО");
inline const QString WrongWord = QStringLiteral("НЕПРАВИЛЬНО");

// An answer as the details log is told it.
struct TheoryJudgement {
    int slot{0};
    std::optional<int> chosen;  // 1..3; none when no answer was chosen
    std::optional<bool> right;  // none when the question has no marked answer
    bool operator==(const TheoryJudgement&) const = default;
};

// What the window does after a call, in this order: play the cue, show the
// feedback word (a word is centred, an empty text clears it in place), show
// the question in a slot, move the clock, and finish the test.
struct TheoryStep {
    const char* cue{nullptr};  // a name from cue_names.h
    std::optional<QString> feedback;
    std::optional<int> show;
    std::optional<int> clock;
    bool ended{false};
    // For the details log.
    std::optional<TheoryJudgement> judged;
    std::optional<int> putOff;  // the slot whose question went to the end
    bool timedOut{false};
};

// What the ending shows and records.
struct TheoryEnding {
    const char* cue{nullptr};
    QString message;
    int score{0};
};

class TheoryTest {
public:
    TheoryTest() = default;
    explicit TheoryTest(const QuestionDeck& deck) : Deck(deck) {}

    // Loads the twelve questions (loadQuestions); throws as it does, leaving
    // what was read.
    void load(QuestionFile& file, const QString& path = QuestionFileName, RandomGenerator& random = programRandom);

    // OK with answer 1..3 chosen, or 0 for none.
    TheoryStep answer(int chosen);
    // ДАЛІ: the question on the screen and its right answer go to the end.
    TheoryStep putOff();
    // One second of the clock.
    TheoryStep tick();
    // The ending's record is written; one that could not be written leaves
    // the test ended all the same.
    void setRecorded() { Recorded = true; }

    TheoryEnding ending() const;

    // The attempt as the details log tells it: each question as the trainee
    // met it, in the order of the deck, the times and the ending. The caller
    // adds who; recordDate is the date text the record was written with.
    AttemptDetails details(const QString& recordDate) const;

    const QuestionDeck& deck() const { return Deck; }
    int currentQuestion() const { return CurrentQuestion; }
    int rightCount() const { return RightCount; }
    int ticks() const { return Ticks; }
    int feedbackAge() const { return FeedbackAge; }
    // The feedback word the screen shows now.
    const QString& feedbackWord() const { return Word; }
    bool ended() const { return Ended; }
    bool recorded() const { return Recorded; }

private:
    // The question at CurrentQuestion comes onto the screen.
    void ShowCurrent(TheoryStep& step);
    void ShowRight(TheoryStep& step);
    void ShowWrong(TheoryStep& step);
    void FinishTest(TheoryStep& step);

    // Questions and RightAnswers, and the loading's SlotPool, PoolTop, DrawnPos.
    QuestionDeck Deck;
    // What happened to each question, slot by slot with the deck (its text is
    // the deck's).
    std::array<AskedQuestion, QuestionCount> Asked{};
    QDateTime Start{detailsNow()};
    // When the result was known (the last answer, the clock run out): the
    // attempt ends there, not when its box is closed.
    std::optional<QDateTime> End;
    bool TimedOut{false};
    std::uint8_t CurrentQuestion{0};
    std::uint8_t RightCount{0};
    std::uint16_t Ticks{0};
    std::uint16_t FeedbackAge{0};
    QString Word;
    // Set once the ending has begun: nothing counts after it, and a test whose
    // record could not be written must not end twice.
    bool Ended{false};
    bool Recorded{false};
};

}  // namespace dpu
