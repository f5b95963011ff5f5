/*
 * Joins question records into one byte array, splits such an array again, and saves records to
 * disk. A save first copies any existing file to its backup name and only then writes the new
 * records. Both writes go through writeWhole, whose empty string means success.
 */
#include "core/question_store.h"

#include "core/output_file.h"

#include <QFile>

namespace dpu {

namespace {

QString writeWhole(const QString& path, const QByteArray& bytes)
{
    output::OutputFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return file.error();
    return {};
}

}  // namespace

QByteArray joinQuestionRecords(std::span<const TQuestionRecord> records)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(records.size() * QuestionRecordSize));
    for (const TQuestionRecord& r : records) {
        const QuestionRecordBytes b = r.toBytes();
        bytes.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    return bytes;
}

std::vector<TQuestionRecord> splitQuestionRecords(const QByteArray& bytes, qsizetype* leftOver)
{
    std::vector<TQuestionRecord> records;
    // Integer division leaves out a partial record: 1000 bytes give 2 records, and the other 150
    // bytes are counted in leftOver.
    const qsizetype whole = bytes.size() / static_cast<qsizetype>(QuestionRecordSize);
    for (qsizetype i = 0; i < whole; ++i)
        records.push_back(TQuestionRecord::fromBytes(
            std::span<const char, QuestionRecordSize>(bytes.constData() + i * QuestionRecordSize, QuestionRecordSize)));
    if (leftOver)
        *leftOver = bytes.size() % static_cast<qsizetype>(QuestionRecordSize);
    return records;
}

QString saveQuestionRecords(const QString& path, std::span<const TQuestionRecord> records)
{
    QFile previous(path);
    if (previous.exists()) {
        if (!previous.open(QIODevice::ReadOnly))
            return QStringLiteral("Не вдається прочитати «%1», щоб зберегти його копію: %2").arg(path, previous.errorString());
        // The copy has to succeed before the original is written; on failure the function returns
        // with path still untouched.
        const QString why = writeWhole(path + QuestionBackupSuffix, previous.readAll());
        if (!why.isEmpty())
            return why;
    }
    return writeWhole(path, joinQuestionRecords(records));
}

}  // namespace dpu
