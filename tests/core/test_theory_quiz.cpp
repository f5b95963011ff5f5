// The theory test's course without a window: sequences of answers, ДАЛІ and
// clock ticks, and after each the question shown, the cue, the feedback word,
// the clock, the score and the end. ДАЛІ at the last question, answers and
// ticks after the end, the 601st tick and the word's second tick are here.

#include "core/cue_names.h"
#include "core/theory_quiz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using dpu::TheoryStep;
using dpu::TheoryTest;

namespace {

// Record r sits in slot r at the start; answer r % 3 + 1 is right.
int markOf(int r)
{
    return r % 3 + 1;
}

dpu::QuestionDeck deckOf(const std::vector<int>& unmarked = {})
{
    dpu::QuestionDeck deck;
    for (int r = 0; r < dpu::QuestionCount; ++r) {
        deck.Questions[r].Question.set(QString::number(r));
        deck.RightAnswers[r] = std::uint8_t(std::find(unmarked.begin(), unmarked.end(), r) == unmarked.end() ? markOf(r) : 0);
    }
    return deck;
}

int recordIn(const TheoryTest& test, int slot)
{
    return test.deck().Questions[slot].Question.text().toInt();
}

enum class Do { Answer, PutOff, Tick };
// Choices besides 0..3: the marked answer of the question on the screen, or
// the one after it.
constexpr int Right = -1;
constexpr int Wrong = -2;

constexpr const char* Untouched = nullptr;
constexpr const char* None = nullptr;
constexpr int NoShow = -1;
constexpr int NoClock = -1;

struct Row {
    Do act;
    int choice;  // for Answer
    int times;   // the row's call made this often; the last one is checked
    // After it:
    int shown;         // the record the step shows
    const char* cue;   // the step's cue
    const char* word;  // the feedback word on the screen
    int clock;         // the clock position the step shows
    int score;
    bool ended;
};

struct Case {
    const char* name;
    std::vector<int> unmarked;
    std::vector<Row> rows;
    std::vector<int> order;    // the records by slot at the end; empty: not checked
    const char* message;       // the ending's message, when it ended
};

void run(const Case& c)
{
    SCOPED_TRACE(c.name);
    TheoryTest test(deckOf(c.unmarked));
    const dpu::QuestionDeck start = test.deck();
    QString word;
    for (std::size_t n = 0; n < c.rows.size(); ++n) {
        const Row& row = c.rows[n];
        SCOPED_TRACE("row " + std::to_string(n + 1));
        TheoryStep step;
        for (int k = 0; k < row.times; ++k) {
            switch (row.act) {
            case Do::Answer: {
                const int r = test.deck().RightAnswers[test.currentQuestion()];
                const int choice = row.choice == Right ? r : row.choice == Wrong ? r % 3 + 1 : row.choice;
                step = test.answer(choice);
                break;
            }
            case Do::PutOff:
                step = test.putOff();
                break;
            case Do::Tick:
                step = test.tick();
                break;
            }
            // The word a step gives is the word on the screen; without one
            // the screen keeps its word, unless the test ended.
            if (!step.ended) {
                EXPECT_EQ(step.feedback.value_or(word), test.feedbackWord());
            }
            word = test.feedbackWord();
        }
        EXPECT_EQ(step.show ? recordIn(test, *step.show) : NoShow, row.shown);
        if (step.show) {
            EXPECT_EQ(*step.show, test.currentQuestion());
        }
        EXPECT_STREQ(step.cue, row.cue);
        EXPECT_EQ(test.feedbackWord(), QString::fromUtf8(row.word));
        EXPECT_EQ(step.clock.value_or(NoClock), row.clock);
        EXPECT_EQ(test.rightCount(), row.score);
        EXPECT_EQ(test.ended(), row.ended);
        // Each question keeps its own right answer wherever ДАЛІ moves it.
        for (int s = 0; s < dpu::QuestionCount; ++s) {
            EXPECT_EQ(test.deck().RightAnswers[s], start.RightAnswers[recordIn(test, s)]) << "slot " << s;
        }
    }
    if (!c.order.empty()) {
        std::vector<int> order;
        for (int s = 0; s < dpu::QuestionCount; ++s)
            order.push_back(recordIn(test, s));
        EXPECT_EQ(order, c.order);
    }
    if (c.message) {
        const dpu::TheoryEnding end = test.ending();
        EXPECT_STREQ(end.cue, dpu::cue::TestDone);
        EXPECT_EQ(end.message, QString::fromUtf8(c.message));
        EXPECT_EQ(end.score, test.rightCount());
    }
}

}  // namespace

TEST(TheoryTestSequence, Answers)
{
    run({"right, wrong, no mark, nothing chosen, the last answer and after the end",
         {2},
         {
             {Do::Answer, 1, 1, 1, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 1, false},
             {Do::Answer, 1, 1, 2, dpu::cue::Wrong, "НЕПРАВИЛЬНО", NoClock, 1, false},
             // Record 2 has no mark: no cue, the word stays, no point.
             {Do::Answer, 3, 1, 3, None, "НЕПРАВИЛЬНО", NoClock, 1, false},
             {Do::Answer, 0, 1, 4, dpu::cue::Wrong, "НЕПРАВИЛЬНО", NoClock, 1, false},
             {Do::Answer, Right, 7, 11, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 8, false},
             // The twelfth answer counts; the ending clears its word at once.
             {Do::Answer, Right, 1, NoShow, dpu::cue::RightAnswer, "", NoClock, 9, true},
             {Do::Answer, Right, 1, NoShow, None, "", NoClock, 9, true},
             {Do::PutOff, 0, 1, NoShow, None, "", NoClock, 9, true},
             {Do::Tick, 0, 3, NoShow, None, "", NoClock, 9, true},
         },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "Достатній рівень знань   ( 9 ) "});
}

TEST(TheoryTestSequence, PuttingOff)
{
    run({"on question 5 of 12",
         {},
         {
             {Do::Answer, Right, 4, 4, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 4, false},
             // The question goes to place 12; the former sixth comes up as
             // the fifth. The word stays, nothing is charged.
             {Do::PutOff, 0, 1, 5, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 4, false},
             {Do::PutOff, 0, 1, 6, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 4, false},
             {Do::Answer, Wrong, 1, 7, dpu::cue::Wrong, "НЕПРАВИЛЬНО", NoClock, 4, false},
         },
         {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 4, 5},
         nullptr});
    run({"round the remaining questions, and at the last one",
         {},
         {
             {Do::Answer, Right, 4, 4, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 4, false},
             // Eight left: eight put-offs bring the same question back.
             {Do::PutOff, 0, 7, 11, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 4, false},
             {Do::PutOff, 0, 1, 4, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 4, false},
             {Do::Answer, Right, 7, 11, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 11, false},
             // At the last question ДАЛІ shows the same one again, with its cue.
             {Do::PutOff, 0, 1, 11, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 11, false},
             {Do::PutOff, 0, 3, 11, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 11, false},
             {Do::Answer, Right, 1, NoShow, dpu::cue::RightAnswer, "", NoClock, 12, true},
         },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "Високий рівень знань   ( 12 ) "});
    run({"a question without a mark keeps none where it goes",
         {0},
         {
             {Do::PutOff, 0, 1, 1, dpu::cue::PutOff, "", NoClock, 0, false},
             {Do::Answer, Right, 11, 0, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 11, false},
             {Do::Answer, 1, 1, NoShow, None, "", NoClock, 11, true},
         },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0},
         "Високий рівень знань   ( 11 ) "});
}

TEST(TheoryTestSequence, TheFeedbackWordAndTheClock)
{
    run({"the word lasts until its second tick",
         {},
         {
             // Before any word the age stops at 2: nothing to clear.
             {Do::Tick, 0, 3, NoShow, None, "", 3, 0, false},
             {Do::Answer, Right, 1, 1, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 1, false},
             {Do::Tick, 0, 1, NoShow, None, "ПРАВИЛЬНО", 4, 1, false},
             // A new answer in between shows its word and starts again.
             {Do::Answer, Wrong, 1, 2, dpu::cue::Wrong, "НЕПРАВИЛЬНО", NoClock, 1, false},
             {Do::Tick, 0, 1, NoShow, None, "НЕПРАВИЛЬНО", 5, 1, false},
             {Do::Tick, 0, 1, NoShow, None, "", 6, 1, false},
             {Do::Tick, 0, 1, NoShow, None, "", 7, 1, false},
             // ДАЛІ does not start the word's count again.
             {Do::Answer, Right, 1, 3, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 2, false},
             {Do::Tick, 0, 1, NoShow, None, "ПРАВИЛЬНО", 8, 2, false},
             {Do::PutOff, 0, 1, 4, dpu::cue::PutOff, "ПРАВИЛЬНО", NoClock, 2, false},
             {Do::Tick, 0, 1, NoShow, None, "", 9, 2, false},
         },
         {},
         nullptr});
    run({"the time runs out at the 601st tick",
         {},
         {
             {Do::Answer, Right, 2, 2, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 2, false},
             {Do::Answer, Wrong, 1, 3, dpu::cue::Wrong, "НЕПРАВИЛЬНО", NoClock, 2, false},
             {Do::Tick, 0, 599, NoShow, None, "", 599, 2, false},
             {Do::Tick, 0, 1, NoShow, None, "", 600, 2, false},
             {Do::Answer, Right, 1, 4, dpu::cue::RightAnswer, "ПРАВИЛЬНО", NoClock, 3, false},
             // The clock stays full; the question on the screen counts nothing.
             {Do::Tick, 0, 1, NoShow, None, "", 600, 3, true},
             {Do::Answer, Right, 1, NoShow, None, "", NoClock, 3, true},
             {Do::PutOff, 0, 1, NoShow, None, "", NoClock, 3, true},
             {Do::Tick, 0, 1, NoShow, None, "", NoClock, 3, true},
         },
         {},
         "Низький рівень знань   ( 3 ) "});
}

// What the details log is told: each judged answer with its slot, the choice
// and whether it was right; the slot ДАЛІ moved; the time running out.
TEST(TheoryTestSequence, WhatTheDetailsLogIsTold)
{
    TheoryTest test(deckOf({2}));
    using J = dpu::TheoryJudgement;
    EXPECT_EQ(test.answer(2).judged, (J{0, 2, false}));
    EXPECT_EQ(test.answer(0).judged, (J{1, std::nullopt, false}));
    EXPECT_EQ(test.answer(3).judged, (J{2, 3, std::nullopt})) << "no mark";
    EXPECT_EQ(test.answer(7).judged, (J{3, std::nullopt, false})) << "no such answer";
    const TheoryStep off = test.putOff();
    EXPECT_EQ(off.putOff, 4);
    EXPECT_FALSE(off.judged);
    EXPECT_EQ(test.answer(markOf(5)).judged, (J{4, markOf(5), true})) << "record 5 came up into slot 4";
    for (int t = 0; t < dpu::TheoryTestTicks; ++t)
        ASSERT_FALSE(test.tick().timedOut);
    const TheoryStep last = test.tick();
    EXPECT_TRUE(last.timedOut);
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(test.ticks(), dpu::TheoryTestTicks + 1);
    EXPECT_EQ(test.feedbackAge(), dpu::FeedbackLifeTicks);
    EXPECT_FALSE(test.answer(1).judged) << "nothing after the end";
    EXPECT_FALSE(test.putOff().putOff);
    EXPECT_FALSE(test.tick().timedOut);
    EXPECT_EQ(test.ticks(), dpu::TheoryTestTicks + 1);
    // A record that could not be written leaves the test ended, unrecorded.
    EXPECT_FALSE(test.recorded());
    // The attempt the model gives: its slots in the deck's order, the one put
    // off at the end with its count, the one on the screen asked but not
    // judged, those never reached not asked.
    const dpu::AttemptDetails unrecorded = test.details(QStringLiteral("15.12.2026"));
    EXPECT_EQ(unrecorded.ended, dpu::EndedFinished);
    EXPECT_TRUE(unrecorded.timedOut);
    EXPECT_FALSE(unrecorded.recorded);
    EXPECT_TRUE(unrecorded.records.isEmpty());
    ASSERT_EQ(unrecorded.questions.size(), dpu::QuestionCount);
    const auto& q = unrecorded.questions;
    EXPECT_EQ(q[0].text, QStringLiteral("0"));
    EXPECT_EQ(q[0].answer, 2);
    EXPECT_EQ(q[0].right, false);
    EXPECT_TRUE(q[1].judged && !q[1].answer);
    EXPECT_EQ(q[4].text, QStringLiteral("5"));
    EXPECT_EQ(q[4].right, true);
    EXPECT_EQ(q[4].putOff, 0);
    EXPECT_TRUE(q[5].asked && !q[5].judged);
    EXPECT_FALSE(q[6].asked);
    EXPECT_EQ(q[11].text, QStringLiteral("4"));
    EXPECT_TRUE(q[11].asked && !q[11].judged);
    EXPECT_EQ(q[11].putOff, 1);
    test.setRecorded();
    EXPECT_TRUE(test.recorded());
    const dpu::AttemptDetails recorded = test.details(QStringLiteral("15.12.2026"));
    EXPECT_TRUE(recorded.recorded);
    EXPECT_EQ(recorded.date, QStringLiteral("15.12.2026"));
    ASSERT_EQ(recorded.records.size(), 1);
    EXPECT_EQ(recorded.records[0].score, 1);
}
