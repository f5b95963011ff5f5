/*
 * Tests a press against the part rectangles, either for all parts left in the phase or for the one
 * due, and words the final scores.
 */
#include "core/practical_rules.h"

#include "core/score_levels.h"
#include "core/stages.h"

namespace dpu {

bool ClickOnRemainingPart(int direction, int stage, int x, int y)
{
    if (direction == DisassemblyPhase) {
        for (int part = stage; part <= PartCount; ++part)
            if (disassemblyRect(part).contains(x, y))
                return true;
        return false;
    }
    // Stage s has part s - 1 due, so stage 9 starts at part 8 and stage 1 checks nothing.
    for (int part = stage - 1; part >= 1; --part)
        if (assemblyRect(part).contains(x, y))
            return true;
    return false;
}

bool ClickOnCurrentPart(int direction, int stage, int x, int y)
{
    if (direction == DisassemblyPhase)
        return stage >= 1 && stage <= PartCount && disassemblyRect(stage).contains(x, y);
    // The lower bound is 2 because stage 1 would ask for the rectangle of part 0.
    return stage >= 2 && stage <= StageCount && assemblyRect(stage - 1).contains(x, y);
}

QString levelText(int score)
{
    // The bracket stays open: scoresMessage appends the number and closes it.
    return QString::fromUtf8(scoreLevelName(scoreLevel(score))) + QStringLiteral(" рівень (");
}

QString scoresMessage(int disassemblyScore, int assemblyScore)
{
    return QStringLiteral("Розбирання - ") + levelText(disassemblyScore) + QString::number(disassemblyScore) +
           QStringLiteral(" балів).  Збирання - ") + levelText(assemblyScore) + QString::number(assemblyScore) +
           QStringLiteral(" балів). ");
}

}  // namespace dpu
