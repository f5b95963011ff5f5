#pragma once
// The cells of every CSV file the project writes, in one place: RFC 4180
// quoting, and a leading apostrophe on any cell a spreadsheet would take for
// a formula (a name typed as "=cmd|' /C calc'!A0" must stay a name).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dpu::csv {

// Whether a spreadsheet would read the cell as a formula: it starts with
// = + - @, a tab or a carriage return.
bool startsFormula(const QString& text);

// The cell as written: "'" before a text that startsFormula, then quoted
// (quotes doubled) when it holds a comma, a quote or a line end.
QString cell(const QString& text);

// The text's UTF-8 appended to `out`, without a temporary string.
void appendUtf8(QByteArray& out, QStringView text);

// The same cell appended to `out` in UTF-8, without a string of its own.
void appendCell(QByteArray& out, QStringView text);

// The cells of one line, joined by commas and ended by CRLF, in UTF-8.
QByteArray line(const QStringList& cells);

// UTF-8's byte order mark, which tells a spreadsheet the file is UTF-8.
inline constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace dpu::csv
