#pragma once
// The rules of the practical disassembly and assembly control that need no
// window: which part a press hits at a stage, and how the scores are told.

#include <QString>

namespace dpu {

inline constexpr int DisassemblyPhase = +1;
inline constexpr int AssemblyPhase = -1;

// A press lies on a part still to be handled in this phase and stage: in the
// disassembly parts stage..8 on the rifle; in the assembly parts stage-1..1
// lying loose (none at assembly stage 1).
bool ClickOnRemainingPart(int direction, int stage, int x, int y);

// A press lies on the part due now, even where another remaining part's
// rectangle covers the point too.
bool ClickOnCurrentPart(int direction, int stage, int x, int y);

// "Низький рівень (" .. "Високий рівень (" for a score of 1..12, by the
// levels of core/score_levels.h.
QString levelText(int score);

// The finish message with both levels and scores.
QString scoresMessage(int disassemblyScore, int assemblyScore);

}  // namespace dpu
