#pragma once
// The teacher's statistics from the details logs beside the results logs:
// which questions a class gets wrong, how long each attempt took, which
// attempts were broken off or lost their record. The scores themselves stay
// with the results log (journal.h); nothing here counts as a score.

#include "core/attempt_details.h"
#include "core/journal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace dpu::journal {

// One details line as the journal holds it.
struct Attempt {
    QString file;  // the details log it came from
    qint64 offset{0};
    AttemptDetails details;
    // A finished attempt whose records are in the results log beside it.
    // False for a broken-off one, and for one whose record could not be
    // written (or is missing from the log).
    bool hasRecord{false};
    qint64 length{0};  // the line's bytes with its newline
    quint32 hash{0};   // of those bytes (detailsLineHash)
    // What the trainee got through, when the questions and stages are no
    // longer kept (see lighten); null while they are.
    QString done;
};

// "відповідей: 7", "стадій пройдено: 5": what an attempt got through.
QString doneText(const Attempt& attempt);
// The attempt without its questions and stages, which a list of attempts
// (--times, the attempts without a score) does not show: a log of many
// attempts is held in a fraction of the memory.
void lighten(Attempt& attempt);

struct Attempts {
    QList<Attempt> list;  // file order
};

// Reads "X.details" beside the results log X.bn and matches its finished
// attempts to the records of that log (those of `entries` whose file is
// resultsPath), one to one by name, group, date, kind and score. A missing
// details log adds nothing; damaged lines go to `problems` with their offset.
void readDetailsBeside(const QString& resultsPath, const QList<Entry>& entries, Attempts& attempts,
                       QList<Problem>& problems);

// The same as the records stream past: only the records some finished
// attempt names are counted, so a log is never kept whole to be matched.
class DetailsBeside {
public:
    explicit DetailsBeside(const QString& resultsPath);  // reads "X.details" for the records it names
    // Each record of X.bn, in file order; gives when the attempt that wrote
    // it began (invalid when no attempt names it or its start is unknown).
    QTime record(const Entry& entry);
    // Reads "X.details" again and gives each attempt to `each`, never kept here.
    void finish(const std::function<void(Attempt&&)>& each, QList<Problem>& problems);
    void finish(Attempts& attempts, QList<Problem>& problems);

private:
    QString m_path;
    bool m_exists{false};
    QList<DetailsProblem> m_problems;
    // Record key -> the starts of the attempts that name it, in the file's
    // order, and how many of those records the log holds (each record found
    // takes the next start; at most one per start).
    struct Needed {
        QList<QTime> starts;
        qsizetype taken{0};
    };
    QHash<QString, Needed> m_needed;
};

// An attempt passes when its who, when and kind pass (a practical control's
// line passes for either of its two kinds).
bool attemptMatches(const Filter& filter, const AttemptDetails& details, SlashOrder order = SlashOrder::DayFirst);
QList<Attempt> filteredAttempts(const QList<Attempt>& attempts, const Filter& filter,
                                SlashOrder order = SlashOrder::DayFirst);

// How one question fared over many theory tests.
struct QuestionRow {
    QString question;
    int asked{0};       // tests in which it was shown (put off or not: once)
    int right{0};       // answered right
    int wrong{0};       // answered wrong (OK with nothing chosen is wrong)
    int unanswered{0};  // shown but never answered: time ran out or the test was broken off
    QString commonWrong;  // the wrong answer chosen most often (the first of equals), empty for none
    double wrongShare() const { return asked ? double(wrong) / asked : 0.0; }
};

// One row per question text, hardest first: the largest share of wrong
// answers, then the most wrong answers, then the most often asked.
QList<QuestionRow> questionStats(const QList<Attempt>& attempts);

// The same, one attempt at a time: memory grows with the questions.
class QuestionTally {
public:
    void add(const AttemptDetails& details);
    QList<QuestionRow> rows() const;  // hardest first, as questionStats

private:
    QList<QuestionRow> m_rows;
    QHash<QString, qsizetype> m_at;
    QList<QList<std::pair<QString, int>>> m_wrongAnswers;  // per row, in first-chosen order
};

// The questions table as the text and the teacher's window show it.
QStringList questionsHeader();
QList<QStringList> questionsCells(const QList<QuestionRow>& rows);

QString formatQuestionsTable(const QList<QuestionRow>& rows);
QByteArray formatQuestionsCsv(const QList<QuestionRow>& rows);
QByteArray formatQuestionsJson(const QList<QuestionRow>& rows, const QList<Problem>& problems);

// How an attempt ended, in words: "завершено", "перервано", "без запису".
QString endedText(const Attempt& attempt);

// Each attempt's duration, sorted by group, trainee, kind and start: the
// heading and the cells the text and the teacher's window show.
QStringList timesHeader();
QList<QStringList> timesCells(const QList<Attempt>& attempts);
// "m:ss", a dash for none.
QString clockText(std::optional<qint64> seconds);

QString formatTimesTable(const QList<Attempt>& attempts);
QByteArray formatTimesCsv(const QList<Attempt>& attempts);
QByteArray formatTimesJson(const QList<Attempt>& attempts, const QList<Problem>& problems);

// The attempts that left no score: broken off, or their record lost. Empty
// text when there are none.
QString formatAttemptsApart(const QList<Attempt>& attempts);

// The attempts of a list (--times, the attempts without a score) in the
// order it shows them: by group, trainee, kind and start, else as read.
// Only that order and where each line lies are kept, a few bytes an
// attempt; the lines are read again one at a time as the list is written,
// so a details log of years is listed without being held.
class AttemptList {
public:
    enum class Shows { Times, Apart };  // which table's columns are measured
    explicit AttemptList(Shows shows);
    ~AttemptList();
    AttemptList(const AttemptList&) = delete;
    AttemptList& operator=(const AttemptList&) = delete;

    void add(const Attempt& attempt);  // attempts of one file in the order read, files one after another
    bool isEmpty() const { return m_keys.empty(); }
    // Each attempt again, in the list's order. A line that can no longer be
    // read as it was goes to `problems` and is left out.
    void each(const std::function<void(const Attempt&)>& attempt, QList<Problem>& problems);
    const QList<qsizetype>& widths() const { return m_widths; }  // of the table's columns

private:
    struct Who {
        QString group, name, kind;
        bool operator==(const Who&) const = default;
        friend size_t qHash(const Who& w, size_t seed = 0) { return qHashMulti(seed, w.group, w.name, w.kind); }
    };
    // What the order needs and where the line lies, 28 bytes an attempt:
    // a details file is read no further than LargestDetailsFile (an offset
    // in 32 bits), a line no longer than LongestDetailsLine.
    struct Key {
        quint32 startLow{0}, startHigh{0};  // the start's order (startOrder), in halves: no padding
        quint32 who{0};     // into m_who; its rank once sorted
        quint32 file{0};    // into m_files
        quint32 offset{0};
        quint32 length{0};  // with the newline; the top bit: the attempt has its record
        quint32 hash{0};    // of the line's bytes, to know it again
        qint64 start() const { return qint64(quint64(startHigh) << 32 | startLow); }
    };
    static constexpr quint32 HasRecordBit = 0x80000000u;
    void sort();

    Shows m_shows;
    // In blocks: a list of a million attempts grows without the moment a
    // doubled vector holds its old and its new copy at once.
    std::deque<Key> m_keys;
    std::vector<Who> m_who;
    QHash<Who, quint32> m_whoAt;
    QStringList m_files;
    QList<qsizetype> m_widths;
    bool m_sorted{false};
};

using TextOut = std::function<void(const QByteArray&)>;

// The same, written a line at a time from an AttemptList.
void writeTimesTable(AttemptList& attempts, const TextOut& out, QList<Problem>& problems);
void writeTimesCsv(AttemptList& attempts, const TextOut& out, QList<Problem>& problems);
void writeTimesJson(AttemptList& attempts, const TextOut& out, QList<Problem>& problems);
void writeAttemptsApart(AttemptList& attempts, const TextOut& out, QList<Problem>& problems);

// For the printed register: per group, the five hardest questions with the
// share of wrong answers and the median time of each phase of the practical
// control. XHTML sections; empty when the details say nothing.
QString statisticsHtml(const QList<Attempt>& attempts);

// The same, one attempt at a time: memory grows with the groups and questions
// (and a number a finished practical control).
class GroupStatistics {
public:
    void add(const Attempt& attempt);
    QString html() const;

private:
    struct Group {
        QString shownName;
        QuestionTally questions;
        QList<int> take;
        QList<int> put;
    };
    QHash<QString, Group> m_groups;
};

// The median of whole seconds (the lower middle one of an even count).
std::optional<int> medianSeconds(QList<int> seconds);

}  // namespace dpu::journal
