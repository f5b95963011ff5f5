#pragma once
// The practical control's course from the first press to the finish, without
// a window: the trainee takes the eight parts off in order, the phase turns at
// the disassembled stage, then puts them back in reverse order; one safety
// action a phase. Each call says what the window must do; the window only
// shows it and plays it.

#include "core/attempt_details.h"
#include "core/results_file.h"
#include "core/stages.h"
#include "core/score_levels.h"

#include <QString>

#include <array>
#include <optional>

namespace dpu {

// The scores are in: what the finish shows, plays and writes.
struct PracticalFinish {
    QString message;                     // both levels and scores, for the information box
    const char* cue;                     // played just before the box
    std::array<ResultEntry, 2> records;  // the disassembly first, then the assembly
};

// What the window must do after a press, in this order.
struct PracticalOutcome {
    // The safety button shown or hidden; none where it keeps its state.
    std::optional<bool> safetyVisible;
    // The heading under the picture; none where it keeps its text.
    std::optional<QString> heading;
    // The sound, or none where the press hit nothing that matters.
    const char* cue = nullptr;
    // A wrong part: counted for the details at the phase and stage, which a
    // wrong press does not change.
    bool missed = false;
    // The phase the press completed (DisassemblyPhase or AssemblyPhase).
    std::optional<int> phaseDone;
    // The safety button's new text, at the turn to the assembly.
    std::optional<QString> safetyText;
    // The control is over.
    std::optional<PracticalFinish> finish;
    // The stage whose picture to load, after the finish where there is one.
    // Once it is on the screen, stagePictureShown() follows.
    std::optional<int> picture;
};

class PracticalControl {
public:
    // The safety button's text in a phase.
    static QString safetyText(int direction);
    // The heading a press on the picture puts under it in a phase.
    static QString heading(int direction);

    // A press on the stage picture at (x, y), any mouse button.
    PracticalOutcome press(int x, int y);
    // A press of the safety button.
    PracticalOutcome safetyPress();
    // The new stage's picture is shown: its first wrong press costs a point
    // again. A picture that fails to load leaves the previous stage's charge.
    void stagePictureShown() { StagePenalised = false; }

    int direction() const { return Direction; }
    int stage() const { return Stage; }
    int disassemblyScore() const { return DisassemblyScore; }
    int assemblyScore() const { return AssemblyScore; }
    bool disassemblySafetyUsed() const { return DisassemblySafetyUsed; }
    bool disassemblySafetyDone() const { return DisassemblySafetyDone; }
    bool assemblySafetyUsed() const { return AssemblySafetyUsed; }
    bool assemblySafetyDone() const { return AssemblySafetyDone; }
    // The sixteenth right press has been made.
    bool finished() const { return Finished; }

    // The attempt as the details log tells it: the misses of each stage the
    // trainee reached, each phase's time and safety action, and the ending.
    // The caller adds who; recorded says whether both records were written,
    // recordDate the date text they were written with.
    AttemptDetails details(bool recorded, const QString& recordDate) const;

private:
    void chargeWrongPart();
    PracticalFinish finishControl();

    int Direction{+1};
    int Stage{1};
    int DisassemblyScore{MaxScore};
    int AssemblyScore{MaxScore};
    bool StagePenalised{false};
    bool DisassemblySafetyDone{false};
    bool AssemblySafetyDone{false};
    bool DisassemblySafetyUsed{false};
    bool AssemblySafetyUsed{false};
    bool Finished{false};

    // Wrong presses by phase and stage (1..StageCount).
    std::array<int, StageCount + 1> DisassemblyMisses{};
    std::array<int, StageCount + 1> AssemblyMisses{};
    QDateTime Start{detailsNow()};
    std::optional<QDateTime> DisassemblyEnd;
    std::optional<QDateTime> AssemblyEnd;
};

}  // namespace dpu
