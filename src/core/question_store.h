#pragma once
// The question file as bytes, for the tools that write it (dpu-questions and
// the teacher's editor): records joined back to back and split again, and the
// saving that keeps the previous file beside it as NAME.bak.

#include "core/question_record.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace dpu {

// The suffix of the previous question file kept on saving.
inline const QString QuestionBackupSuffix = QStringLiteral(".bak");

// The records as the file holds them: QuestionRecordSize bytes each, nothing
// between or around them.
QByteArray joinQuestionRecords(std::span<const TQuestionRecord> records);

// The whole records of the bytes; leftOver (when given) gets the count of
// bytes after the last whole record, which a save drops.
std::vector<TQuestionRecord> splitQuestionRecords(const QByteArray& bytes, qsizetype* leftOver = nullptr);

// Writes the records to path through core/output_file, after copying the
// file that was there to path + QuestionBackupSuffix the same way. Empty on
// success, else a sentence saying why (the file is then as it was).
QString saveQuestionRecords(const QString& path, std::span<const TQuestionRecord> records);

}  // namespace dpu
