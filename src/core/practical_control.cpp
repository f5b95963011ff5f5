#include "core/practical_control.h"

#include "core/cue_names.h"
#include "core/practical_rules.h"
#include "core/result_record.h"
#include "core/stages.h"

#include <algorithm>

namespace dpu {
namespace {

// The safety action is due with the magazine off and the chamber to be
// inspected, and again with the receiver cover back on.
constexpr int DisassemblySafetyStage = 2;
constexpr int AssemblySafetyStage = 4;
// A press from these stages on hides the button: the action's moment is past
// (disassembly) or not yet near (assembly).
constexpr int DisassemblySafetyHiddenFrom = 5;
constexpr int AssemblySafetyHiddenFrom = 7;

}  // namespace

QString PracticalControl::safetyText(int direction)
{
    return direction == DisassemblyPhase
               ? QStringLiteral("Зняти автомат з запобіжника, перевірити відсутність патрону у патронику та "
                                "натиснути спусковий гачок")
               : QStringLiteral("Натиснути спусковий гачок і поставити автомат на запобіжник");
}

QString PracticalControl::heading(int direction)
{
    return direction == DisassemblyPhase ? QStringLiteral("РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА")
                                         : QStringLiteral("ЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА");
}

PracticalOutcome PracticalControl::press(int x, int y)
{
    PracticalOutcome out;
    // The safety button, judged by the stage before this press.
    if (Direction == DisassemblyPhase) {
        if (Stage >= DisassemblySafetyHiddenFrom || DisassemblySafetyUsed)
            out.safetyVisible = false;
    } else {
        out.safetyVisible = !(Stage >= AssemblySafetyHiddenFrom || AssemblySafetyUsed);
    }
    out.heading = heading(Direction);

    if (!ClickOnRemainingPart(Direction, Stage, x, y))
        return out;
    if (!ClickOnCurrentPart(Direction, Stage, x, y)) {
        out.cue = cue::Wrong;
        out.missed = true;
        ++(Direction == DisassemblyPhase ? DisassemblyMisses : AssemblyMisses)[static_cast<std::size_t>(Stage)];
        chargeWrongPart();
        return out;
    }
    out.cue = cue::RightPart;
    Stage += Direction;
    if (Stage == StageCount) {
        out.phaseDone = DisassemblyPhase;
        DisassemblyEnd = detailsNow();
        Direction = AssemblyPhase;
        out.safetyText = safetyText(AssemblyPhase);
    }
    if (Stage == 1) {
        out.phaseDone = AssemblyPhase;
        AssemblyEnd = detailsNow();
        out.finish = finishControl();
    }
    out.picture = Stage;
    return out;
}

void PracticalControl::chargeWrongPart()
{
    // Several wrong presses at one stage cost one point together.
    if (!StagePenalised) {
        if (Direction == DisassemblyPhase)
            --DisassemblyScore;
        else
            --AssemblyScore;
    }
    StagePenalised = true;
}

PracticalFinish PracticalControl::finishControl()
{
    // A safety action not done at its stage costs its phase a point now.
    if (!DisassemblySafetyDone)
        --DisassemblyScore;
    if (!AssemblySafetyDone)
        --AssemblyScore;
    Finished = true;
    return PracticalFinish{scoresMessage(DisassemblyScore, AssemblyScore),
                           cue::ControlDone,
                           {{{ControlKindDisassembly, DisassemblyScore}, {ControlKindAssembly, AssemblyScore}}}};
}

AttemptDetails PracticalControl::details(bool recorded, const QString& recordDate) const
{
    AttemptDetails d;
    d.kind = PracticalKind;
    d.ended = Finished ? EndedFinished : EndedAbandoned;
    d.recorded = Finished && recorded;
    d.date = d.recorded ? recordDate : todayControlDateText();
    if (d.recorded) {
        d.records << RecordRef{ControlKindDisassembly, recordDate, DisassemblyScore};
        d.records << RecordRef{ControlKindAssembly, recordDate, AssemblyScore};
    }
    d.start = Start;
    // A finished control ends at its last right press, so its time is its
    // two phases' time; one broken off ends at the close.
    d.end = Finished && AssemblyEnd ? *AssemblyEnd : detailsNow();

    // The disassembly's stages are those whose part the trainee was to take
    // off: all of them once the phase is done, else up to the one reached.
    const bool inAssembly = Direction == AssemblyPhase;
    PhaseDetails take;
    take.phase = ControlKindDisassembly;
    if (DisassemblyEnd)
        take.seconds = static_cast<int>(Start.secsTo(*DisassemblyEnd));
    const int lastTaken = inAssembly ? PartCount : Stage;
    for (int s = 1; s <= lastTaken; ++s)
        take.stageMisses << std::pair{s, DisassemblyMisses[static_cast<std::size_t>(s)]};
    take.safetyUsed = DisassemblySafetyUsed;
    take.safetyDone = DisassemblySafetyDone;
    d.phases << take;

    // The assembly's, from the disassembled stage down to the one reached.
    if (inAssembly) {
        PhaseDetails put;
        put.phase = ControlKindAssembly;
        if (AssemblyEnd && DisassemblyEnd)
            put.seconds = static_cast<int>(DisassemblyEnd->secsTo(*AssemblyEnd));
        for (int s = StageCount; s >= std::max(Stage, 2); --s)
            put.stageMisses << std::pair{s, AssemblyMisses[static_cast<std::size_t>(s)]};
        put.safetyUsed = AssemblySafetyUsed;
        put.safetyDone = AssemblySafetyDone;
        d.phases << put;
        // Whole seconds of each phase add up to the whole: the duration is
        // their sum, never a second more from the rounding.
        if (Finished && take.seconds && put.seconds)
            d.storedSeconds = *take.seconds + *put.seconds;
    }
    return d;
}

PracticalOutcome PracticalControl::safetyPress()
{
    // One try a phase: after a press the button stays hidden for the phase.
    PracticalOutcome out;
    const bool disassembly = Direction == DisassemblyPhase;
    (disassembly ? DisassemblySafetyUsed : AssemblySafetyUsed) = true;
    out.safetyVisible = false;
    if (Stage == (disassembly ? DisassemblySafetyStage : AssemblySafetyStage)) {
        out.cue = cue::RightPart;
        (disassembly ? DisassemblySafetyDone : AssemblySafetyDone) = true;
    } else {
        out.cue = cue::Wrong;
    }
    return out;
}

}  // namespace dpu
