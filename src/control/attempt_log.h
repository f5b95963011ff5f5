#pragma once
// What one attempt at a control did, gathered while it runs and written as
// one line of the details log when its window closes: after the records, or
// in their place when the attempt was broken off. The results log never
// depends on it: a details line that cannot be written is reported once a
// run, and the records stand.

#include "core/attempt_details.h"
#include "core/question_file.h"

#include <array>
#include <optional>

namespace forms {

// The details log of the current folder, beside the results log.
QString detailsFileName();

// Appends the line; a failure is shown in the error box the first time in
// a run, and only told on standard error after that.
void writeAttemptDetails(dpu::AttemptDetails details);

// The same in two steps, for a line written while the signals that end the
// program are held off (no box may wait for the trainee then): the append,
// which returns the text of a failure still to be shown, and the showing.
std::optional<QString> appendAttemptDetails(dpu::AttemptDetails details);
void showDetailsFailure(const std::optional<QString>& text);

// For tests: the next failure is shown again.
void resetDetailsFailureShown();

// The theory test's questions as the trainee met them. Its slots follow the
// window's deck: ДАЛІ moves a slot to the end just as it moves the question.
class TheoryAttempt {
public:
    void begin();
    void shown(int slot);
    void judged(int slot, std::optional<int> chosen, QString chosenText, std::optional<bool> right);
    void putOff(int slot);
    void setTimedOut() { m_timedOut = true; }
    // The result is known (the last answer, the clock run out): the attempt
    // ends here, not when its box is closed.
    void resultKnown() { m_end = dpu::detailsNow(); }

    // The line, with the who and when filled in.
    dpu::AttemptDetails details(const dpu::QuestionDeck& deck, bool finished, bool recorded, const QString& name,
                                const QString& group, const QString& recordDate, int score) const;

private:
    struct Slot {
        bool asked{false};
        bool judged{false};
        std::optional<int> chosen;
        QString chosenText;
        std::optional<bool> right;
        int putOff{0};
    };
    std::array<Slot, dpu::QuestionCount> m_slots{};
    QDateTime m_start;
    std::optional<QDateTime> m_end;
    bool m_timedOut{false};
};

// The practical control's misses and phase times.
class PracticalAttempt {
public:
    void begin();
    void miss(int direction, int stage);
    // The last right press of a phase; the last one of all ends the attempt.
    void phaseDone(int direction);

    struct State {
        int direction;
        int stage;
        bool disassemblySafetyUsed, disassemblySafetyDone, assemblySafetyUsed, assemblySafetyDone;
        int disassemblyScore, assemblyScore;
    };
    dpu::AttemptDetails details(const State& state, bool finished, bool recorded, const QString& name,
                                const QString& group, const QStringList& recordDates) const;

private:
    std::array<int, 10> m_disassemblyMisses{};  // by stage 1..8
    std::array<int, 10> m_assemblyMisses{};     // by stage 9..2
    QDateTime m_start;
    std::optional<QDateTime> m_disassemblyEnd;
    std::optional<QDateTime> m_assemblyEnd;
};

}  // namespace forms
