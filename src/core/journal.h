#pragma once
// The teacher's view of results logs: reading one or more "bonuses.bn" files
// (from several classroom machines), telling damaged bytes from records,
// reading the stored dates, filtering, and the latest score of each kind per
// trainee. The writers of its table, CSV, JSON and HTML are in
// src/journal/, which dpu-journal and the teacher's window share.

#include "core/result_record.h"
#include "core/score_levels.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <optional>

namespace dpu::journal {

// The three kinds of control, in the order of a summary's columns.
enum class Kind { Theory, Disassembly, Assembly, Other };
inline constexpr int KindCount = 3;

Kind kindOf(const QString& storedKind);

// The kind named on the command line: the stored Ukrainian word, or
// theory / disassembly / assembly. Empty when the name is unknown.
std::optional<Kind> kindFromName(const QString& name);

// The four levels of both controls (core/score_levels.h). A score above
// MaxScore cannot come from the program and has no level.
enum class Level { Low, Medium, Sufficient, High, None };
inline constexpr int LevelCount = ScoreLevelCount;

Level levelOf(int score);
QString levelName(Level level);  // "Низький" ... "Високий"; "" for None

// Every level with its scores: "0–3 Низький, 4–6 Середній, 7–9 Достатній, 10–12 Високий".
QString levelLegend();

// Below "Достатній": worth a teacher's attention.
inline bool isBelowSufficient(Level level) { return level == Level::Low || level == Level::Medium; }

// How a date written with slashes is read when both numbers could be the day
// ("05/06/2026"). Auto: the way the file's unambiguous slash dates go (a day
// above 12 shows it), day first when they do not tell.
enum class SlashOrder { Auto, DayFirst, MonthFirst };

// Why a record cannot be real: flagged, shown, never ranked (no latest, no
// best). A pupil who controls their own file can still write a plausible
// record; these catch what the program could never have written.
enum Doubt : unsigned {
    ScoreOutOfRange = 1u << 0,  // above the kind's highest score
    UnknownKind = 1u << 1,      // no kind of control the program records
    AfterToday = 1u << 2,       // dated after the day of reading
    AfterFileChange = 1u << 3,  // dated after its file last changed
    ForeignAccount = 1u << 4,   // a listed pupil's name in another account's folder of a class
};

// The reasons of `doubts` in Ukrainian, joined by "; ".
QString doubtText(unsigned doubts);

// Whose account is whose, as the class lists say: the accounts (their
// folders' names in a class folder's results) of each listed pupil, by
// accountKey of the pupil's group and name. A pupil may have more than one.
using PupilAccounts = QHash<QString, QStringList>;
QString accountKey(const QString& group, const QString& name);

// One record as read from a file.
struct Entry {
    QString file;      // as given
    QString source;    // "<host>-<user>" for a file of a class folder, else empty
    qint64 offset{0};  // byte offset of the record in its file
    QString name;
    QString group;
    QString date;  // the stored text
    QString kind;  // the stored text
    int score{0};
    std::optional<QDate> day;  // the date read from `date`, when it can be
    unsigned doubts{0};        // Doubt bits
    // When the attempt that wrote it began, from the details file beside
    // its log (invalid when not known): it orders the records of one day.
    QTime start;
};

// Something wrong found while reading: a file that cannot be read (offset -1)
// or bytes that are not a record (skipped).
struct Problem {
    QString file;
    qint64 offset{-1};
    QString message;
};

struct Journal {
    QList<Entry> entries;  // file order, files in the order read
    QList<Problem> problems;
    bool fileFailed{false};  // some file could not be read at all
    // The day of reading, for records dated after it (today when not set).
    QDate today;
    // A record of a pupil listed here, read from a class folder's file of
    // an account not theirs, is ForeignAccount.
    PupilAccounts accounts;
};

// Where each record goes as it is read: a log of a million records is never
// held whole for the outputs that do not need it.
using EntrySink = std::function<void(const Entry&)>;

// After this many damaged records in a row, the rest of the run is reported
// as one span of bytes: a file that is no log gives a few lines, not one per
// 95 bytes.
inline constexpr int DamagedShownInARow = 3;

// Reads one results file, record by record, and gives each record to `sink`
// (problems go to `journal`). Whole records only: a partial record at the end
// (a crash, or a record being written right now) and a record whose length
// bytes exceed their fields' capacity or whose bytes are all zero are reported
// with their offset and skipped; the records around them are kept. A file
// without a single record reads "не схоже на журнал результатів". A missing or
// unreadable file and anything but a regular file (a folder, a device, a FIFO)
// is reported and skipped. `stop` (when given) ends the reading early.
// No more than the size the file states at the opening is read (and no more
// than byteLimit when it is not negative); a file that gives bytes beyond
// its stated size without growing (a /proc file) is cut off with an error.
// Returns the bytes read.
qint64 readResultsFile(const QString& path, Journal& journal, SlashOrder order, const EntrySink& sink,
                       const std::function<bool()>& stop = {}, qint64 byteLimit = -1);
// The same, appending the records to journal.entries.
void readResultsFile(const QString& path, Journal& journal, SlashOrder order = SlashOrder::Auto);

// The records of raw bytes, as readResultsFile finds them (for tests and reuse).
void readResultsBytes(const QByteArray& bytes, const QString& file, Journal& journal,
                      SlashOrder order = SlashOrder::Auto);

// A stored date: dd.MM.yyyy, dd-MM-yyyy, yyyy-MM-dd, yyyy.MM.dd, yyyy/MM/dd,
// dd/MM/yyyy or MM/dd/yyyy (see SlashOrder), and "d MMM yyyy" with English
// month names. Leading zeros are optional; a two-digit year means 20yy.
// Empty when the text is no date of the calendar.
std::optional<QDate> parseStoredDate(const QString& text, SlashOrder order = SlashOrder::DayFirst);

// A date typed on the command line: yyyy-MM-dd, dd.MM.yyyy or dd.MM.yy.
std::optional<QDate> parseFilterDate(const QString& text);

struct Filter {
    QStringList groups;    // any of them; whole text, case and outer blanks ignored
    QStringList trainees;  // any of them; part of the name, case ignored
    QList<Kind> kinds;     // any of them
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool hasDateRange() const { return from.has_value() || to.has_value(); }
    // With a date range, a record whose date cannot be read is left out.
    bool matches(const Entry& entry) const;
};

QList<Entry> filtered(const QList<Entry>& entries, const Filter& filter);

// The same trainee as typed on different days: core/name_key.h's folding
// (case, blanks, apostrophes, Latin look-alikes).
QString personKey(const QString& text);

// A trainee's records of one kind: the latest, the best and how many.
struct Latest {
    int score{0};
    QString date;
    int best{0};
    int attempts{0};
    // Where the latest stands: by its date, then between records of one day
    // by the start of their attempts where both are known, else by the order
    // read. A record whose date cannot be read comes before every dated one.
    std::optional<QDate> day;
    qint64 sequence{0};
    QTime start;
};

// One trainee of one group with the latest score of each kind. "Latest" goes
// by the record's date; the order the files were named in (and the order of
// the records in a file) decides only between records of one day and
// between records whose date cannot be read.
struct SummaryRow {
    QString name;   // as written in the latest record
    QString group;  // as written in the latest record
    std::array<std::optional<Latest>, KindCount> latest;
    QString lastDate;  // the date of the trainee's latest record
    std::optional<QDate> lastDay;
    qint64 lastSequence{-1};
    QTime lastStart;
    int doubtful{0};  // records that cannot be real, left out of latest and best
    // The account (a class folder's trainee folder) of the first record, and
    // whether records of this trainee came from another account as well.
    QString account;
    bool severalAccounts{false};
};

// Gathers the summary one record at a time: memory grows with the trainees,
// not with the records.
class Summarizer {
public:
    // maxPupils (when not negative): the records of any trainee beyond that
    // many are left out and counted, so that a log of ever new names stays
    // within a bound of memory.
    explicit Summarizer(qsizetype maxPupils = -1) : m_maxPupils{maxPupils} {}

    void add(const Entry& entry);
    // Rows sorted by group, then name, in Ukrainian alphabetical order.
    QList<SummaryRow> rows() const;
    // Records of trainees beyond maxPupils, not counted.
    qint64 leftOut() const { return m_leftOut; }

private:
    qsizetype rowOf(const Entry& entry);

    QList<SummaryRow> m_rows;
    QList<QString> m_keys;                  // each row's personKey(group) 0x1f personKey(name)
    QList<qsizetype> m_groupKeyLengths;     // where its group's part ends
    QHash<QString, qsizetype> m_index;      // by that key
    QHash<QString, qsizetype> m_spellings;  // by group 0x1f name as stored: no folding per record
    QString m_spelling;                     // the buffer of that lookup
    qsizetype m_maxPupils{-1};
    qint64 m_leftOut{0};
    qint64 m_sequence{0};
    QString m_accountFolder, m_account;  // the last record's folder and its account: a class's files come together
};

// Rows sorted by group, then name, in Ukrainian alphabetical order. Records
// of an unknown kind do not count.
QList<SummaryRow> summarize(const QList<Entry>& entries);

// Ukrainian alphabetical order (і, ї, є, ґ in their places).
bool lessUkrainian(const QString& a, const QString& b);

// The text with control characters replaced by U+FFFD: a name typed with
// stray control bytes must not drive a terminal or break a document.
QString printable(const QString& text);

}  // namespace dpu::journal
