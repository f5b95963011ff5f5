#include "core/question_record.h"

#include <algorithm>
#include <cstring>

namespace dpu {
namespace {

constexpr std::size_t QuestionOffset = 0;
constexpr std::size_t Answer1Offset = 101;
constexpr std::size_t Answer2Offset = 202;
constexpr std::size_t Answer3Offset = 303;
constexpr std::size_t PictureOffset = 404;

template <std::size_t N>
void put(char* out, const ShortString<N>& s)
{
    out[0] = static_cast<char>(s.length);
    std::memcpy(out + 1, s.chars.data(), N);
}

template <std::size_t N>
void get(const char* in, ShortString<N>& s)
{
    s.length = static_cast<std::uint8_t>(std::min<std::size_t>(static_cast<std::uint8_t>(in[0]), N));
    std::memcpy(s.chars.data(), in + 1, N);
}

}  // namespace

QuestionRecordBytes TQuestionRecord::toBytes() const
{
    QuestionRecordBytes out{};
    put(out.data() + QuestionOffset, Question);
    put(out.data() + Answer1Offset, Answer1);
    put(out.data() + Answer2Offset, Answer2);
    put(out.data() + Answer3Offset, Answer3);
    put(out.data() + PictureOffset, PictureFile);
    return out;
}

TQuestionRecord TQuestionRecord::fromBytes(std::span<const char, QuestionRecordSize> bytes)
{
    TQuestionRecord r;
    get(bytes.data() + QuestionOffset, r.Question);
    get(bytes.data() + Answer1Offset, r.Answer1);
    get(bytes.data() + Answer2Offset, r.Answer2);
    get(bytes.data() + Answer3Offset, r.Answer3);
    get(bytes.data() + PictureOffset, r.PictureFile);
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
