#include "core/theory_quiz.h"

#include "core/cue_names.h"
#include "core/theory_rules.h"

#include <algorithm>

namespace dpu {

void TheoryTest::load(QuestionFile& file, const QString& path, RandomGenerator& random)
{
    loadQuestions(Deck, file, path, random);
}

TheoryStep TheoryTest::answer(int chosen)
{
    TheoryStep step;
    if (Ended)
        return step;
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
    if (CurrentQuestion == QuestionCount - 1) {
        FinishTest(step);
        return step;
    }
    ++CurrentQuestion;
    step.show = CurrentQuestion;
    return step;
}

TheoryStep TheoryTest::putOff()
{
    TheoryStep step;
    if (Ended)
        return step;
    step.cue = cue::PutOff;
    // The question and its right answer go to the end; those after it move
    // up, so the index stays and the next question comes onto the screen.
    HeldQuestion = Deck.Questions[CurrentQuestion];
    HeldRight = Deck.RightAnswers[CurrentQuestion];
    for (int i = CurrentQuestion; i <= QuestionCount - 2; ++i) {
        Deck.Questions[i] = Deck.Questions[i + 1];
        Deck.RightAnswers[i] = Deck.RightAnswers[i + 1];
    }
    Deck.Questions[QuestionCount - 1] = HeldQuestion;
    Deck.RightAnswers[QuestionCount - 1] = HeldRight;
    step.putOff = CurrentQuestion;
    step.show = CurrentQuestion;
    return step;
}

TheoryStep TheoryTest::tick()
{
    TheoryStep step;
    // The clock is off from the ending on; a tick that still comes counts nothing.
    if (Ended)
        return step;
    ++Ticks;
    if (FeedbackAge < FeedbackLifeTicks)
        ++FeedbackAge;
    if (FeedbackAge == FeedbackLifeTicks) {
        Word.clear();
        step.feedback = QString();
    }
    step.clock = std::min<int>(Ticks, TheoryTestTicks);
    if (Ticks > TheoryTestTicks) {
        step.timedOut = true;
        FinishTest(step);
    }
    return step;
}

TheoryEnding TheoryTest::ending() const
{
    return {cue::TestDone, theoryResultMessage(RightCount), RightCount};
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
    Word.clear();
    step.ended = true;
}

}  // namespace dpu
