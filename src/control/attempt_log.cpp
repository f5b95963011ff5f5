#include "control/attempt_log.h"

#include "control/registration_window.h"
#include "core/failure.h"
#include "core/practical_rules.h"
#include "core/result_record.h"
#include "toolkit/message_boxes.h"

#include <cstdio>

namespace forms {

namespace {

bool& failureShown()
{
    static bool shown = false;
    return shown;
}

}  // namespace

QString detailsFileName()
{
    return dpu::detailsPathFor(ResultsFileName);
}

void resetDetailsFailureShown()
{
    failureShown() = false;
}

void writeAttemptDetails(dpu::AttemptDetails details)
{
    showDetailsFailure(appendAttemptDetails(std::move(details)));
}

std::optional<QString> appendAttemptDetails(dpu::AttemptDetails details)
{
    details.host = dpu::machineName();
    details.user = dpu::userName();
    try {
        dpu::appendDetailsLine(detailsFileName(), dpu::toJsonLine(details));
        return std::nullopt;
    } catch (const dpu::Failure& e) {
        const QString text =
            (details.recorded ? QStringLiteral("Результат записано, але подробиці спроби не вдалося записати у файл %1: %2")
                              : QStringLiteral("Подробиці спроби не вдалося записати у файл %1: %2"))
                .arg(detailsFileName(), QString::fromStdString(e.what()));
        std::fprintf(stderr, "dpu: %s\n", text.toUtf8().constData());
        // Once a run: every later trainee at this machine would meet the
        // same box, and the teacher has been told.
        if (failureShown())
            return std::nullopt;
        failureShown() = true;
        return text;
    }
}

void showDetailsFailure(const std::optional<QString>& text)
{
    if (text)
        tk::showErrorBox(*text);
}

void TheoryAttempt::begin()
{
    m_slots = {};
    m_timedOut = false;
    m_start = dpu::detailsNow();
    m_end.reset();
}

void TheoryAttempt::shown(int slot)
{
    m_slots[static_cast<std::size_t>(slot)].asked = true;
}

void TheoryAttempt::judged(int slot, std::optional<int> chosen, QString chosenText, std::optional<bool> right)
{
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.asked = true;
    s.judged = true;
    s.chosen = chosen;
    s.chosenText = std::move(chosenText);
    s.right = right;
}

void TheoryAttempt::putOff(int slot)
{
    Slot held = m_slots[static_cast<std::size_t>(slot)];
    ++held.putOff;
    for (int i = slot; i < dpu::QuestionCount - 1; ++i)
        m_slots[static_cast<std::size_t>(i)] = m_slots[static_cast<std::size_t>(i + 1)];
    m_slots[dpu::QuestionCount - 1] = held;
}

dpu::AttemptDetails TheoryAttempt::details(const dpu::QuestionDeck& deck, bool finished, bool recorded,
                                           const QString& name, const QString& group, const QString& recordDate,
                                           int score) const
{
    dpu::AttemptDetails d;
    d.name = name;
    d.group = group;
    d.kind = dpu::ControlKindTheory;
    d.ended = finished ? dpu::EndedFinished : dpu::EndedAbandoned;
    d.recorded = finished && recorded;
    d.date = d.recorded ? recordDate : dpu::todayControlDateText();
    if (d.recorded)
        d.records << dpu::RecordRef{dpu::ControlKindTheory, recordDate, score};
    d.start = m_start;
    d.end = m_end.value_or(dpu::detailsNow());
    d.timedOut = m_timedOut;
    for (int i = 0; i < dpu::QuestionCount; ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        dpu::AskedQuestion q;
        q.text = deck.Questions[static_cast<std::size_t>(i)].Question.text();
        q.asked = s.asked;
        q.judged = s.judged;
        q.answer = s.chosen;
        q.answerText = s.chosenText;
        q.right = s.right;
        q.putOff = s.putOff;
        d.questions << q;
    }
    return d;
}

void PracticalAttempt::begin()
{
    m_disassemblyMisses = {};
    m_assemblyMisses = {};
    m_start = dpu::detailsNow();
    m_disassemblyEnd.reset();
    m_assemblyEnd.reset();
}

void PracticalAttempt::miss(int direction, int stage)
{
    if (stage < 1 || stage > 9)
        return;
    ++(direction == dpu::DisassemblyPhase ? m_disassemblyMisses : m_assemblyMisses)[static_cast<std::size_t>(stage)];
}

void PracticalAttempt::phaseDone(int direction)
{
    (direction == dpu::DisassemblyPhase ? m_disassemblyEnd : m_assemblyEnd) = dpu::detailsNow();
}

dpu::AttemptDetails PracticalAttempt::details(const State& st, bool finished, bool recorded, const QString& name,
                                              const QString& group, const QStringList& recordDates) const
{
    dpu::AttemptDetails d;
    d.name = name;
    d.group = group;
    d.kind = dpu::PracticalKind;
    d.ended = finished ? dpu::EndedFinished : dpu::EndedAbandoned;
    d.recorded = finished && recorded && recordDates.size() == 2;
    d.date = d.recorded ? recordDates.last() : dpu::todayControlDateText();
    if (d.recorded) {
        d.records << dpu::RecordRef{dpu::ControlKindDisassembly, recordDates[0], st.disassemblyScore};
        d.records << dpu::RecordRef{dpu::ControlKindAssembly, recordDates[1], st.assemblyScore};
    }
    d.start = m_start;
    // A finished control ends at its last right press, so its time is its
    // two phases' time; one broken off ends at the close.
    d.end = finished && m_assemblyEnd ? *m_assemblyEnd : dpu::detailsNow();

    const bool inAssembly = st.direction == dpu::AssemblyPhase;
    dpu::PhaseDetails take;
    take.phase = dpu::ControlKindDisassembly;
    if (m_disassemblyEnd)
        take.seconds = static_cast<int>(m_start.secsTo(*m_disassemblyEnd));
    const int lastTaken = inAssembly ? 8 : st.stage;
    for (int s = 1; s <= lastTaken; ++s)
        take.stageMisses << std::pair{s, m_disassemblyMisses[static_cast<std::size_t>(s)]};
    take.safetyUsed = st.disassemblySafetyUsed;
    take.safetyDone = st.disassemblySafetyDone;
    d.phases << take;

    if (inAssembly) {
        dpu::PhaseDetails put;
        put.phase = dpu::ControlKindAssembly;
        if (m_assemblyEnd && m_disassemblyEnd)
            put.seconds = static_cast<int>(m_disassemblyEnd->secsTo(*m_assemblyEnd));
        for (int s = 9; s >= std::max(st.stage, 2); --s)
            put.stageMisses << std::pair{s, m_assemblyMisses[static_cast<std::size_t>(s)]};
        put.safetyUsed = st.assemblySafetyUsed;
        put.safetyDone = st.assemblySafetyDone;
        d.phases << put;
        // Whole seconds of each phase add up to the whole: the duration
        // is their sum, never a second more from the rounding.
        if (finished && take.seconds && put.seconds)
            d.storedSeconds = *take.seconds + *put.seconds;
    }
    return d;
}

}  // namespace forms
