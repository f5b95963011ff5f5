#pragma once
// One question of the theory test as the question file "query.tst" holds it:
// 425 bytes, no header or padding. A leading "!" on an answer marks the right
// one; the loading takes the mark off before the answer is shown.

#include "core/result_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dpu {

inline constexpr std::size_t QuestionRecordSize = 425;
using QuestionRecordBytes = std::array<char, QuestionRecordSize>;

// Field offsets in the 425 bytes: question 0, answers 101, 202, 303, picture 404.
struct TQuestionRecord {
    ShortString<100> Question;
    ShortString<100> Answer1;
    ShortString<100> Answer2;
    ShortString<100> Answer3;
    ShortString<20> PictureFile;

    QuestionRecordBytes toBytes() const;
    // A length byte larger than its field is cut to the field's capacity, so
    // nothing downstream ever reads past a field of a damaged file; a field
    // also ends at its first NUL byte.
    static TQuestionRecord fromBytes(std::span<const char, QuestionRecordSize> bytes);

    // Answer 1..3.
    ShortString<100>& answer(int n);
    const ShortString<100>& answer(int n) const;
};

static_assert(sizeof(ShortString<100>) == 101);
static_assert(sizeof(TQuestionRecord) == QuestionRecordSize);

// The "!" that marks the right answer.
inline constexpr char RightAnswerMark = '!';

// Finds the right answer: the first of the three that begins with "!", whose
// mark is then deleted. Returns 1..3, or 0 when none is marked. Answers after
// the first marked one are left as they are, a "!" of theirs included.
std::uint8_t takeRightAnswerMark(TQuestionRecord& record);

}  // namespace dpu
