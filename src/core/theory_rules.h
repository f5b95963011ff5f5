#pragma once
// The theory test's grading and the one rule about the picture names that the
// question file carries.

#include <QString>
#include <QStringView>

namespace dpu {

// "Низький рівень знань" .. "Високий рівень знань" by the levels of
// core/score_levels.h (0..3, 4..6, 7..9, 10..12).
QString theoryLevelText(int rightCount);

// The level, then "   ( " score " ) ": the text of the closing message.
QString theoryResultMessage(int rightCount);

// The question file can be edited by anyone, so a picture named in it is only
// ever opened inside the current folder: no absolute path, no ".." component,
// no NUL character.
bool isNameInsideCurrentFolder(QStringView name);

}  // namespace dpu
