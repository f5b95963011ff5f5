// The study course's rules without windows: the blinking of the selected
// part, and which parts name their picture differently from their title.

#include "core/course_texts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Visible = std::array<bool, dpu::ExplorerPartCount + 1>;

Visible allShown()
{
    Visible v{};
    v.fill(true);
    return v;
}

}  // namespace

TEST(CourseBlink, OneTickTable)
{
    struct Case {
        const char* name;
        int selected;
        int previous;
        std::vector<int> hiddenBefore;
        std::vector<int> hiddenAfter;
    };
    const Case cases[] = {
        {"selected part goes", 4, 3, {}, {4}},
        {"and comes back", 4, 3, {4}, {}},
        {"old part shown again, new one toggles", 7, 4, {4}, {7}},
        {"same part clicked twice keeps toggling", 4, 4, {4}, {}},
        {"previous out of range is left alone", 4, 0, {}, {4}},
        {"selection out of range toggles nothing", 12, 3, {3}, {}},
        {"both out of range", 0, 200, {5}, {5}},
    };
    for (const Case& c : cases) {
        Visible v = allShown();
        for (int n : c.hiddenBefore)
            v[static_cast<std::size_t>(n)] = false;
        dpu::blinkTick(static_cast<std::uint8_t>(c.selected), static_cast<std::uint8_t>(c.previous), v);
        Visible expected = allShown();
        for (int n : c.hiddenAfter)
            expected[static_cast<std::size_t>(n)] = false;
        EXPECT_EQ(v, expected) << c.name;
    }
}

TEST(CourseParts, HintAndTitleDifferForSixPartsAndOnlyTwoHaveASecondLine)
{
    std::set<int> differ;
    std::set<int> secondLine;
    for (int n = 1; n <= dpu::ExplorerPartCount; ++n) {
        if (dpu::coursePart(n).hint != dpu::coursePart(n).title)
            differ.insert(n);
        if (!dpu::coursePart(n).purpose2.isEmpty())
            secondLine.insert(n);
    }
    EXPECT_EQ(differ, (std::set<int>{3, 4, 7, 8, 9, 11}));
    EXPECT_EQ(secondLine, (std::set<int>{3, 9}));
    // The title of part 3 opens with a Latin C, its hint with a Cyrillic С.
    EXPECT_EQ(dpu::coursePart(3).title.front(), QChar(u'C'));
    EXPECT_EQ(dpu::coursePart(3).hint.front(), QChar(u'С'));
}
