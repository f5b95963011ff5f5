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

// The fields of the 425 bytes, in order, numbered as messages and checks
// number them: 0 the question, 1..3 the answers, 4 the picture's file name.
inline constexpr int QuestionFieldCount = 5;
inline constexpr std::array<RecordField, QuestionFieldCount> QuestionRecordFields{{
    {0, 100},
    {101, 100},
    {202, 100},
    {303, 100},
    {404, 20},
}};
inline constexpr int PictureFieldNumber = 4;

struct TQuestionRecord {
    ShortString<QuestionRecordFields[0].capacity> Question;
    ShortString<QuestionRecordFields[1].capacity> Answer1;
    ShortString<QuestionRecordFields[2].capacity> Answer2;
    ShortString<QuestionRecordFields[3].capacity> Answer3;
    ShortString<QuestionRecordFields[PictureFieldNumber].capacity> PictureFile;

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
static_assert(offsetof(TQuestionRecord, Question) == QuestionRecordFields[0].offset);
static_assert(offsetof(TQuestionRecord, Answer1) == QuestionRecordFields[1].offset);
static_assert(offsetof(TQuestionRecord, Answer2) == QuestionRecordFields[2].offset);
static_assert(offsetof(TQuestionRecord, Answer3) == QuestionRecordFields[3].offset);
static_assert(offsetof(TQuestionRecord, PictureFile) == QuestionRecordFields[PictureFieldNumber].offset);
static_assert(QuestionRecordFields[PictureFieldNumber].offset + 1 + QuestionRecordFields[PictureFieldNumber].capacity
              == QuestionRecordSize);

// A field's capacity, and its length byte as stored in a record: a damaged
// file may give any length there.
inline int questionFieldCapacity(int field)
{
    return static_cast<int>(QuestionRecordFields[static_cast<std::size_t>(field)].capacity);
}
inline int questionFieldLength(std::span<const char, QuestionRecordSize> record, int field)
{
    return static_cast<std::uint8_t>(record[QuestionRecordFields[static_cast<std::size_t>(field)].offset]);
}

// Record `index` of a file's bytes, which must hold it whole.
inline std::span<const char, QuestionRecordSize> questionRecordAt(const char* bytes, int index)
{
    return std::span<const char, QuestionRecordSize>(bytes + std::size_t(index) * QuestionRecordSize,
                                                     QuestionRecordSize);
}

// The "!" that marks the right answer.
inline constexpr char RightAnswerMark = '!';

// Finds the right answer: the first of the three that begins with "!", whose
// mark is then deleted. Returns 1..3, or 0 when none is marked. Answers after
// the first marked one are left as they are, a "!" of theirs included.
std::uint8_t takeRightAnswerMark(TQuestionRecord& record);

}  // namespace dpu
