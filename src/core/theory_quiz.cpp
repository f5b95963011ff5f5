/*
 * Runs the test as a state machine: an answer, a put-off or a clock tick changes the state, and
 * the returned step tells the window what to update. Questions, right answers and the Asked
 * records are matched by slot, and CurrentQuestion is the slot on the screen. Once the last answer
 * or the clock has ended the test, these calls return an empty step. The caller reports a written
 * record through setRecorded, which details relies on.
 */
#include "core/theory_quiz.h"

#include "core/cue_names.h"
#include "core/theory_rules.h"

#include <algorithm>

namespace dpu {

void TheoryTest::load(QuestionFile& file, const QString& path, RandomGenerator& random)
{
    Start = detailsNow();
    loadQuestions(Deck, file, path, random);
    Asked[0].asked = true;
}

TheoryStep TheoryTest::answer(int chosen)
{
    TheoryStep step;
    if (Ended)
        return step;
    // A number outside 1..3 counts as no answer, which is still judged wrong when the question has
    // a marked answer: with 2 right, 0 differs from 2.
    if (chosen < 1 || chosen > 3)
        chosen = 0;
    // Only the right answer's button is looked at; no mark, no judgement.
    const int right = Deck.RightAnswers[CurrentQuestion];
    TheoryJudgement judged{CurrentQuestion, chosen ? std::optional{chosen} : std::nullopt, std::nullopt};
    if (right >= 1 && right <= 3) {
        judged.right = chosen == right;
        if (chosen == right)
            ShowRight(step);
        else
            ShowWrong(step);
    }
    step.judged = judged;
    AskedQuestion& asked = Asked[CurrentQuestion];
    asked.asked = true;
    asked.judged = true;
    asked.answer = judged.chosen;
    asked.answerText = chosen ? Deck.Questions[CurrentQuestion].answer(chosen).text() : QString();
    asked.right = judged.right;
    if (CurrentQuestion == QuestionCount - 1) {
        FinishTest(step);
        return step;
    }
    ++CurrentQuestion;
    ShowCurrent(step);
    return step;
}

TheoryStep TheoryTest::putOff()
{
    TheoryStep step;
    if (Ended)
        return step;
    step.cue = cue::PutOff;
    // The question, its right answer and its story go to the end; those
    // after it move up, so the index stays and the next question comes onto
    // the screen.
    ++Asked[CurrentQuestion].putOff;
    // The three arrays turn together so that their slots keep matching. From slot 3 of 0..11,
    // slots 4..11 move to 3..10 and the old 3 lands in 11; from slot 11 nothing moves and the same
    // question is shown again.
    const auto toEnd = [this](auto& slots) {
        std::rotate(slots.begin() + CurrentQuestion, slots.begin() + CurrentQuestion + 1, slots.end());
    };
    toEnd(Deck.Questions);
    toEnd(Deck.RightAnswers);
    toEnd(Asked);
    step.putOff = CurrentQuestion;
    ShowCurrent(step);
    return step;
}

TheoryStep TheoryTest::tick()
{
    TheoryStep step;
    // The clock is off from the ending on; a tick that still comes counts nothing.
    if (Ended)
        return step;
    ++Ticks;
    // The age stops at the limit: an answer sets it to 0, the second tick after that clears the
    // word, and later ticks send the empty text again.
    if (FeedbackAge < FeedbackLifeTicks)
        ++FeedbackAge;
    if (FeedbackAge == FeedbackLifeTicks) {
        Word.clear();
        step.feedback = QString();
    }
    // Tick 600 fills the clock and the test still runs; tick 601 ends it with the clock held at
    // 600.
    step.clock = std::min<int>(Ticks, TheoryTestTicks);
    if (Ticks > TheoryTestTicks) {
        step.timedOut = TimedOut = true;
        FinishTest(step);
    }
    return step;
}

TheoryEnding TheoryTest::ending() const
{
    return {cue::TestDone, theoryResultMessage(RightCount), RightCount};
}

AttemptDetails TheoryTest::details(const QString& recordDate) const
{
    AttemptDetails d;
    d.kind = ControlKindTheory;
    d.ended = Ended ? EndedFinished : EndedAbandoned;
    d.recorded = Ended && Recorded;
    d.date = d.recorded ? recordDate : todayControlDateText();
    if (d.recorded)
        d.records << RecordRef{ControlKindTheory, recordDate, RightCount};
    d.start = Start;
    // An attempt left before its ending has no End, so the moment of this call is used.
    d.end = End.value_or(detailsNow());
    d.timedOut = TimedOut;
    for (int i = 0; i < QuestionCount; ++i) {
        AskedQuestion q = Asked[static_cast<std::size_t>(i)];
        q.text = Deck.Questions[static_cast<std::size_t>(i)].Question.text();
        d.questions << q;
    }
    return d;
}

void TheoryTest::ShowCurrent(TheoryStep& step)
{
    step.show = CurrentQuestion;
    Asked[CurrentQuestion].asked = true;
}

void TheoryTest::ShowRight(TheoryStep& step)
{
    ++RightCount;
    step.cue = cue::RightAnswer;
    step.feedback = Word = RightWord;
    FeedbackAge = 0;
}

void TheoryTest::ShowWrong(TheoryStep& step)
{
    step.cue = cue::Wrong;
    step.feedback = Word = WrongWord;
    FeedbackAge = 0;
}

void TheoryTest::FinishTest(TheoryStep& step)
{
    // The ending clears the word at once, the last answer's included.
    Ended = true;
    End = detailsNow();
    Word.clear();
    step.ended = true;
}

}  // namespace dpu
