#include "core/practical_rules.h"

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
    for (int part = stage - 1; part >= 1; --part)
        if (assemblyRect(part).contains(x, y))
            return true;
    return false;
}

bool ClickOnCurrentPart(int direction, int stage, int x, int y)
{
    if (direction == DisassemblyPhase)
        return stage >= 1 && stage <= PartCount && disassemblyRect(stage).contains(x, y);
    return stage >= 2 && stage <= StageCount && assemblyRect(stage - 1).contains(x, y);
}

QString levelText(int score)
{
    if (score >= 10)
        return QStringLiteral("Високий рівень (");
    if (score >= 7)
        return QStringLiteral("Достатній рівень (");
    if (score >= 4)
        return QStringLiteral("Середній рівень (");
    return QStringLiteral("Низький рівень (");
}

QString scoresMessage(int disassemblyScore, int assemblyScore)
{
    return QStringLiteral("Розбирання - ") + levelText(disassemblyScore) + QString::number(disassemblyScore) +
           QStringLiteral(" балів).  Збирання - ") + levelText(assemblyScore) + QString::number(assemblyScore) +
           QStringLiteral(" балів). ");
}

}  // namespace dpu
