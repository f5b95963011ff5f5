// Question files that are damaged: cut at every offset, a length byte of every
// value in each field, sizes that are no multiple of a record. Each loads
// cleanly or ends in the loading's own error; no field is ever read past.
// The 425-byte record and its fields are written out here on purpose, as the
// fixed format states them, not read from core/question_record.h.

#include "core/io_error.h"
#include "core/question_file.h"
#include "core/question_text.h"
#include "core/question_tool.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <span>

using dpu::QuestionDeck;
using dpu::TQuestionRecord;

namespace {

// Twelve or more whole records, each asking its number, the first answer marked.
QByteArray records(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        TQuestionRecord r;
        r.Question.set(QString::number(i));
        r.Answer1.set(u"!так");
        r.Answer2.set(u"ні");
        r.Answer3.set(u"можливо");
        r.PictureFile.set(u"q.bmp");
        const auto b = r.toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    return bytes;
}

class DamagedQuestionFile : public testing::Test {
protected:
    // Writes bytes as the question file and loads it as the first test of a
    // run; returns the error code, 0 for a clean load.
    int load(const QByteArray& bytes, QuestionDeck& deck)
    {
        const QString path = m_dir.filePath(QStringLiteral("query.tst"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        dpu::RandomGenerator random;
        dpu::QuestionFile file;
        try {
            dpu::loadQuestions(deck, file, path, random);
        } catch (const dpu::InOutError& e) {
            return e.code();
        }
        return 0;
    }

    QTemporaryDir m_dir;
};

// Every field within its capacity, and what the window makes of it.
void expectSound(const QuestionDeck& deck)
{
    for (int i = 0; i < dpu::QuestionCount; ++i) {
        const TQuestionRecord& q = deck.Questions[i];
        EXPECT_LE(q.Question.bytes().size(), 100);
        EXPECT_LE(q.PictureFile.bytes().size(), 20);
        for (int n = 1; n <= 3; ++n)
            EXPECT_LE(q.answer(n).text().size(), 100);
        EXPECT_LE(deck.RightAnswers[i], 3);
    }
    QStringList problems;
    dpu::questionText(deck.Questions, &problems);
}

int readSlots(const QuestionDeck& deck)
{
    int n = 0;
    for (const TQuestionRecord& q : deck.Questions)
        n += q.Question.length > 0 ? 1 : 0;
    return n;
}

// The characters each question field of records() holds; a longer length
// byte ends at the first NUL after them.
int writtenLength(int record, int offset)
{
    return offset == 0 ? static_cast<int>(QString::number(record).size()) : offset == 404 ? 5 : offset == 101 ? 4 : -1;
}

}  // namespace

TEST_F(DamagedQuestionFile, CutAtEveryOffset)
{
    const QByteArray whole = records(12);
    // Every offset of the first two records, then every record boundary and
    // the bytes either side of it, and a stride through the rest.
    std::set<qsizetype> sizes;
    for (qsizetype size = 0; size <= 850; ++size)
        sizes.insert(size);
    for (qsizetype boundary = 425; boundary <= whole.size(); boundary += 425)
        sizes.insert({boundary - 1, boundary, std::min(boundary + 1, whole.size())});
    for (qsizetype size = 850; size <= whole.size(); size += 13)
        sizes.insert(size);
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        QuestionDeck deck;
        const int code = load(whole.left(size), deck);
        expectSound(deck);
        if (size == whole.size()) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(readSlots(deck), 12);
            continue;
        }
        ASSERT_EQ(code, dpu::InOutError::ReadBeyondEndOfFile);
        // The records begun before the end hold what was there (a question
        // whose characters were not reached is empty); the rest stay empty,
        // and nothing is marked.
        EXPECT_EQ(readSlots(deck), static_cast<int>((size + 423) / 425));
        for (auto right : deck.RightAnswers)
            ASSERT_EQ(right, 0);
    }
}

TEST_F(DamagedQuestionFile, EveryValueOfEachLengthByte)
{
    struct Field {
        int offset;
        int capacity;
    };
    const Field fields[] = {{0, 100}, {101, 100}, {202, 100}, {303, 100}, {404, 20}};
    // Record 0 lands in slot 0 and record 11, the last read, in slot 3.
    const struct {
        int record;
        int slot;
    } places[] = {{0, 0}, {11, 3}};
    int loads = 0;
    for (const auto place : places) {
        for (const Field field : fields) {
            for (int value = 0; value <= 255; ++value) {
                SCOPED_TRACE(testing::Message() << "record " << place.record << " offset " << field.offset
                                                << " length " << value);
                QByteArray bytes = records(12);
                const qsizetype at = place.record * 425 + field.offset;
                bytes[at] = static_cast<char>(value);
                QuestionDeck deck;
                ASSERT_EQ(load(bytes, deck), 0);
                ++loads;
                expectSound(deck);
                const TQuestionRecord& q = deck.Questions[place.slot];
                const int kept = std::min({value, field.capacity, writtenLength(place.record, field.offset)});
                if (field.offset == 0) {
                    EXPECT_EQ(q.Question.bytes().size(), kept);
                } else if (field.offset == 404) {
                    EXPECT_EQ(q.PictureFile.bytes().size(), kept);
                } else if (field.offset == 101 && value > 0) {
                    EXPECT_EQ(q.Answer1.bytes().size(), kept - 1) << "the mark taken off";
                }
                // The teachers' checker names a length beyond its field.
                const auto raw = std::span<const char, 425>(bytes.constData() + place.record * 425, 425);
                if (value > field.capacity) {
                    EXPECT_FALSE(dpu::recordProblems(raw, place.record + 1).isEmpty());
                }
            }
        }
    }
    EXPECT_EQ(loads, 2 * 5 * 256);
}

TEST_F(DamagedQuestionFile, SizesThatAreNoMultipleOfARecord)
{
    QuestionDeck reference;
    ASSERT_EQ(load(records(12), reference), 0);
    const QByteArray many = records(160);  // 68,000 bytes
    for (const qsizetype size : {qsizetype{1}, qsizetype{424}, qsizetype{426}, qsizetype{5099}, qsizetype{5101},
                                 qsizetype{5524}, qsizetype{5526}, qsizetype{8712}, qsizetype{67999}}) {
        SCOPED_TRACE(size);
        QuestionDeck deck;
        const int code = load(many.left(size), deck);
        expectSound(deck);
        if (size < 5100) {
            EXPECT_EQ(code, dpu::InOutError::ReadBeyondEndOfFile);
            continue;
        }
        // Whatever follows the twelfth record is never read.
        EXPECT_EQ(code, 0);
        for (int i = 0; i < dpu::QuestionCount; ++i) {
            EXPECT_EQ(deck.Questions[i].toBytes(), reference.Questions[i].toBytes());
            EXPECT_EQ(deck.RightAnswers[i], 1);
        }
    }
}
