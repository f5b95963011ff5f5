#pragma once
// The study course's fixed texts and the little rules its windows follow,
// kept apart from the windows so that tests read them without a screen: the
// four title pages, the characteristics table, and the parts of the explorer
// with the rule that makes the selected one blink.

#include "core/explorer_parts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace dpu {

// One page of the first course window: the heading, where its left edge
// goes, and the lines of the text box, each exactly as shown.
struct TitlePage {
    QString caption;
    int captionLeft;
    QStringList lines;
};

inline constexpr int TitlePageCount = 4;
// page: 1 .. TitlePageCount
const TitlePage& titlePage(int page);

// The characteristics table, column by column: row names, then the values of
// the АКМ, then those of the АК-74. Row 0 holds the headings.
inline constexpr int CharacteristicRows = 13;
inline constexpr int CharacteristicColumns = 3;
const std::array<QString, CharacteristicRows>& characteristicsColumn(int column);

// The three lines above the table.
const QStringList& characteristicsNote();

// The caliber picture the next tick loads: phase false the first picture,
// true the second.
QString caliberPicture(bool phase);

// The texts of the explorer's parts (core/explorer_parts.h numbers them).
struct CoursePart {
    QString hint;     // on the picture, under the mouse
    QString title;    // shown when clicked
    QString purpose;
    QString purpose2;  // a second line, empty for most parts
};
// part: 1 .. ExplorerPartCount
const CoursePart& coursePart(int part);

// One tick of the blinking, on the pictures' visibility (index = part number,
// 0 unused): the part selected before is shown again for as long as the
// selection differs from it, and the selected part toggles. Numbers outside
// 1 .. ExplorerPartCount touch nothing.
void blinkTick(std::uint8_t selectedPart, std::uint8_t previousPart,
               std::array<bool, ExplorerPartCount + 1>& visible);

}  // namespace dpu
