// Any bytes as the question file: the loading must end in a clean load or one
// of its input/output errors, never in a crash or a read past a field.

#include "core/io_error.h"
#include "core/question_file.h"
#include "core/question_text.h"
#include "core/question_tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = QDir(folder.path()).filePath(QStringLiteral("query.tst"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    // A fresh generator each time, so a replayed input loads the same way.
    dpu::RandomGenerator random;
    dpu::QuestionDeck deck;
    dpu::QuestionFile questionFile;
    try {
        dpu::loadQuestions(deck, questionFile, path, random);
    } catch (const dpu::InOutError&) {
        // The slots read before the failure are shown all the same.
    }
    // Use what was read the way the test window and the teachers' tool do.
    volatile std::size_t seen = 0;
    QStringList problems;
    seen = seen + static_cast<std::size_t>(dpu::questionText(deck.Questions, &problems).size());
    for (int i = 0; i < dpu::QuestionCount; ++i) {
        const dpu::TQuestionRecord& q = deck.Questions[i];
        seen = seen + deck.RightAnswers[i] + static_cast<std::size_t>(q.Question.text().size())
               + static_cast<std::size_t>(q.PictureFile.text().size());
        for (int n = 1; n <= 3; ++n)
            seen = seen + static_cast<std::size_t>(q.answer(n).text().size());
    }
    // The checker of the teachers' question tool reads the raw records.
    for (std::size_t at = 0; at + dpu::QuestionRecordSize <= size; at += dpu::QuestionRecordSize) {
        const auto* bytes = reinterpret_cast<const char*>(data + at);
        seen = seen + static_cast<std::size_t>(
            dpu::recordProblems(std::span<const char, dpu::QuestionRecordSize>(bytes, dpu::QuestionRecordSize),
                                static_cast<int>(at / dpu::QuestionRecordSize) + 1).size());
    }
    return 0;
}
