#pragma once
// The question file "query.tst" and the loading of one test's twelve
// questions from it: the first twelve records, put in an order drawn from the
// program's generator, with their right answers found from the "!" marks.

#include "core/question_record.h"
#include "core/random_generator.h"

#include <QString>

#include <array>
#include <cstdint>

namespace dpu {

inline constexpr int QuestionCount = 12;

class QuestionFile {
public:
    QuestionFile() = default;
    ~QuestionFile();  // closes quietly
    QuestionFile(const QuestionFile&) = delete;
    QuestionFile& operator=(const QuestionFile&) = delete;

    // Opens the existing file for reading and writing, like the program always
    // has: a read-only file gives "File access denied". Throws InOutError.
    void open(const QString& path);

    // Reads the next record over record. A file that ends inside it leaves the
    // bytes that were there in the record's first bytes and throws
    // "Read beyond end of file"; so does a file that ends right before it.
    void read(TQuestionRecord& record);

    void close();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd{-1};
};

// What a test window holds of its questions.
struct QuestionDeck {
    std::array<TQuestionRecord, QuestionCount> Questions{};
    // The right answer (1..3) of each entry of Questions, 0 when none is marked.
    std::array<std::uint8_t, QuestionCount> RightAnswers{};
    // Used while loading: entries 0..PoolTop are the slots not filled yet.
    std::array<std::uint8_t, QuestionCount> SlotPool{};
    std::int32_t PoolTop{0};
    std::int32_t DrawnPos{0};
};

// The question file, read by bare name from the current folder.
inline const QString QuestionFileName = QStringLiteral("query.tst");

// Loads the twelve questions of one test: draw j (j = 0..11) puts record j of
// the file into a slot drawn from those still free, then the marks are taken
// off. The file is closed once read, whether the reading succeeded or not.
// A failing step throws InOutError; the slots read before it keep their
// records and no right answer is marked.
void loadQuestions(QuestionDeck& deck, QuestionFile& file, const QString& path = QuestionFileName,
                   RandomGenerator& random = programRandom);

}  // namespace dpu
