#pragma once
// The question file as a teacher edits it: a UTF-8 text, one block of five
// lines a question. The teachers' tool dpu-questions turns it into the
// Windows-1251 records of "query.tst" and back.
//
//   # a comment
//   питання: Який калібр автомата АК-74?
//   відповідь: 7,62 мм
//   відповідь: !5,45 мм
//   відповідь: 9 мм
//   малюнок: q02.bmp
//
// One space after the colon is skipped; the rest of the line, spaces
// included, is the value. A "!" at the start of an answer marks the right one.
// Characters a line cannot hold are written escaped: \n a line break, \r,
// \t, \xHH any other control character, \\ the backslash itself.

#include "core/question_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace dpu {

struct ParsedQuestions {
    std::vector<TQuestionRecord> records;
    std::vector<int> lines;  // the line where each record begins
    QStringList errors;      // "FILE:LINE: ..." each; records are unusable when any
};

// Reads the text; every line that cannot be taken as it stands is an error:
// an unknown line, a field out of its order, a character missing from
// Windows-1251, a value longer than its field holds.
ParsedQuestions parseQuestionText(const QByteArray& utf8, const QString& fileName);

// The text of records (their significant characters), control characters and
// the backslash escaped so that parseQuestionText gives the same values back.
// errors is kept for callers; nothing is refused any longer.
QString questionText(std::span<const TQuestionRecord> records, QStringList* errors);

// A value as the text writes it: control characters and "\" escaped.
QString escapeValue(const QString& value);

// Whether a value holds a control character (which the program shows as a space).
bool hasControlCharacter(const QString& value);

// The field names of the text, for messages: "питання", "відповідь 2", "малюнок".
QString fieldName(int field);  // 0 question, 1..3 answers, 4 picture

}  // namespace dpu
