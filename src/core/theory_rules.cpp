#include "core/theory_rules.h"

#include <QList>

namespace dpu {

QString theoryLevelText(int rightCount)
{
    if (rightCount <= 3)
        return QStringLiteral("Низький рівень знань");
    if (rightCount <= 6)
        return QStringLiteral("Середній рівень знань");
    if (rightCount <= 9)
        return QStringLiteral("Достатній рівень знань");
    return QStringLiteral("Високий рівень знань");
}

QString theoryResultMessage(int rightCount)
{
    return theoryLevelText(rightCount) + QStringLiteral("   ( ") + QString::number(rightCount) + QStringLiteral(" ) ");
}

bool isNameInsideCurrentFolder(QStringView name)
{
    if (name.startsWith(u'/') || name.contains(QChar(u'\0')))
        return false;
    for (QStringView part : name.split(u'/'))
        if (part == u"..")
            return false;
    return true;
}

}  // namespace dpu
