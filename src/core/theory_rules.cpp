#include "core/theory_rules.h"

#include "core/question_file.h"
#include "core/score_levels.h"

#include <QList>

namespace dpu {

// The test scores a point for each right answer, on the scale of both controls.
static_assert(QuestionCount == MaxScore);

QString theoryLevelText(int rightCount)
{
    return QString::fromUtf8(scoreLevelName(scoreLevel(rightCount))) + QStringLiteral(" рівень знань");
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
