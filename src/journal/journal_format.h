#pragma once
// What dpu-journal prints: a table for the terminal, CSV for a spreadsheet,
// JSON for other programs, and a printable HTML page for the class register.

#include "core/class_list.h"
#include "core/journal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace dpu::journal {

// The pieces of the CSV and JSON outputs, written as the records are read.
// withSource: the records of a class folder, with a column more, the machine
// and account each came from (a forged record shows whose file holds it).
QByteArray csvHeader(bool withSource = false);
QByteArray jsonBegin();
QByteArray jsonRecord(const Entry& entry, bool first);
QByteArray jsonEnd(const QList<Problem>& problems, bool anyRecord);
// The same record appended to a buffer that is written out in large pieces.
void appendCsvRecord(QByteArray& out, const Entry& entry, bool withSource = false);
void appendJsonRecord(QByteArray& out, const Entry& entry, bool first);

// Records, one a line: name, group, date, kind, score, level.
QString formatTable(const QList<Entry>& entries);

// The same table without keeping its rows: every record measured first (a
// first reading), then the header and each row written (a second reading).
class TableLayout {
public:
    void measure(const Entry& entry);
    void appendHeader(QByteArray& out) const;
    void appendRow(QByteArray& out, const Entry& entry) const;

private:
    qsizetype width(int column) const;
    void appendLine(QByteArray& out, const std::array<QStringView, 7>& cells) const;

    std::array<qsizetype, 7> m_width{};
    bool m_wide{false};  // records of a class folder: a column more, the machine and account
};
// UTF-8 with a byte order mark, CRLF line ends and RFC 4180 quoting: what
// LibreOffice and Excel open with the Cyrillic intact. A cell that would
// start a formula gets a leading apostrophe. The source column is there when
// any record has a source.
QByteArray formatCsv(const QList<Entry>& entries);
// {"records": [...], "problems": [...]}, UTF-8.
QByteArray formatJson(const QList<Entry>& entries, const QList<Problem>& problems);

// A record's level as the outputs show it: its level, or "⚠ " and why it
// cannot be real.
QString entryLevel(const Entry& entry);
// Why a summary row needs the teacher's eye (records left out as not real,
// records from several accounts), "⚠ ..."; empty for a clean row.
QString rowDoubt(const SummaryRow& row);

// One line per trainee and group with the latest score of each kind.
QString formatSummaryTable(const QList<SummaryRow>& rows);
// A summary's cell of one kind: "9 Достатній (найкращий 10, спроб 3)", a dash
// when the trainee has no record of that kind.
QString summaryCellText(const std::optional<Latest>& latest);
QByteArray formatSummaryCsv(const QList<SummaryRow>& rows);
QByteArray formatSummaryJson(const QList<SummaryRow>& rows, const QList<Problem>& problems);

struct PageInfo {
    QDate made;          // shown as the date the page was made
    QStringList files;   // the results files read
    QString selection;   // the filters in words, empty for none
    QString statistics;  // XHTML sections from the details logs, put after the groups
    // Pupils of the class lists with no attempt yet: named under their
    // group's table (a group without any record gets a section of its own).
    QList<NotYet> notYet;
};

// A self-contained page (inline style and SVG, no network), laid out for A4:
// per group, each trainee's latest score of each kind with its level, scores
// below "Достатній" marked, and a bar chart of the group's levels. Written as
// well-formed XHTML so that any XML reader can check it.
// Each group on a page of its own, the heading and the date repeated.
QByteArray formatHtml(const QList<SummaryRow>& rows, const PageInfo& info);

// The page's mark of who wrote it: dpu-journal writes over no HTML file but
// its own pages.
inline constexpr char HtmlGeneratorMarker[] = "<meta name=\"generator\" content=\"dpu-journal\"/>";
bool isJournalPage(const QString& path);

}  // namespace dpu::journal
