#include "core/question_record.h"

#include <algorithm>
#include <cstring>

namespace dpu {
namespace {

constexpr std::size_t QuestionOffset = QuestionRecordFields[0].offset;
constexpr std::size_t Answer1Offset = QuestionRecordFields[1].offset;
constexpr std::size_t Answer2Offset = QuestionRecordFields[2].offset;
constexpr std::size_t Answer3Offset = QuestionRecordFields[3].offset;
constexpr std::size_t PictureOffset = QuestionRecordFields[PictureFieldNumber].offset;

}  // namespace

QuestionRecordBytes TQuestionRecord::toBytes() const
{
    QuestionRecordBytes out{};
    Question.store(out.data() + QuestionOffset);
    Answer1.store(out.data() + Answer1Offset);
    Answer2.store(out.data() + Answer2Offset);
    Answer3.store(out.data() + Answer3Offset);
    PictureFile.store(out.data() + PictureOffset);
    return out;
}

TQuestionRecord TQuestionRecord::fromBytes(std::span<const char, QuestionRecordSize> bytes)
{
    constexpr auto cut = OverlongLength::CutToCapacity;
    TQuestionRecord r;
    r.Question.load(bytes.data() + QuestionOffset, cut);
    r.Answer1.load(bytes.data() + Answer1Offset, cut);
    r.Answer2.load(bytes.data() + Answer2Offset, cut);
    r.Answer3.load(bytes.data() + Answer3Offset, cut);
    r.PictureFile.load(bytes.data() + PictureOffset, cut);
    // A NUL ends a field too: a length byte beyond the characters written
    // (or beyond the field, cut above) must not show the zero filling.
    for (auto* field : {&r.Question, &r.Answer1, &r.Answer2, &r.Answer3})
        field->length = static_cast<std::uint8_t>(
            std::find(field->chars.begin(), field->chars.begin() + field->length, '\0') - field->chars.begin());
    r.PictureFile.length = static_cast<std::uint8_t>(
        std::find(r.PictureFile.chars.begin(), r.PictureFile.chars.begin() + r.PictureFile.length, '\0')
        - r.PictureFile.chars.begin());
    return r;
}

ShortString<100>& TQuestionRecord::answer(int n)
{
    return n == 1 ? Answer1 : n == 2 ? Answer2 : Answer3;
}

const ShortString<100>& TQuestionRecord::answer(int n) const
{
    return n == 1 ? Answer1 : n == 2 ? Answer2 : Answer3;
}

std::uint8_t takeRightAnswerMark(TQuestionRecord& record)
{
    for (int n = 1; n <= 3; ++n) {
        ShortString<100>& a = record.answer(n);
        if (a.length > 0 && a.chars[0] == RightAnswerMark) {
            // The characters move up one place; the last byte keeps its old
            // value, which lies beyond the new length and means nothing.
            const std::size_t used = std::min<std::size_t>(a.length, a.capacity);
            std::memmove(a.chars.data(), a.chars.data() + 1, used - 1);
            a.length = static_cast<std::uint8_t>(used - 1);
            return static_cast<std::uint8_t>(n);
        }
    }
    return 0;
}

}  // namespace dpu
