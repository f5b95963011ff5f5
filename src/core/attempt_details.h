#pragma once
// The details log "bonuses.details" beside the results log: one JSON object
// per line (UTF-8) for every attempt at a control, finished or not, with what
// the 95-byte record has no room for: the questions and answers of a theory
// test, the misses and times of each phase of a practical control, when and
// on which machine. The results log stays as it is; the details only add to
// it, and a teacher's tool that knows nothing of them loses nothing.
//
// Lines are appended like the records of the results log: under a lock with
// a bounded wait, each line whole in one write, flushed to disk. A reader
// skips a line that a writer killed mid-write left torn at the end.

#include "core/file_calls.h"
#include "core/places.h"
#include "core/results_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace dpu {

// The details log beside a results log: "X.bn" -> "X.details", any other
// name gets ".details" added.
QString detailsPathFor(const QString& resultsPath);

// How an attempt ended.
inline const QString EndedFinished = QStringLiteral("завершено");
inline const QString EndedAbandoned = QStringLiteral("перервано");
// The kind of a practical control's line: it covers both of its records.
inline const QString PracticalKind = QStringLiteral("практичний");

// One question of a theory test, in the order the questions were answered
// (a question put off with ДАЛІ moves to the end, as on the screen).
struct AskedQuestion {
    QString text;
    std::optional<int> answer;  // the button chosen (1..3) when OK judged it
    QString answerText;         // its text
    bool asked{false};          // shown at least once
    bool judged{false};         // OK was pressed on it
    std::optional<bool> right;  // judged, and a right answer was marked
    int putOff{0};              // times ДАЛІ moved it to the end
};

struct PhaseDetails {
    QString phase;  // ControlKindDisassembly or ControlKindAssembly
    std::optional<int> seconds;  // from its start to its last right press
    // Wrong-part presses at each stage, in the order the stages come: stages
    // 1..8 in the disassembly, 9..2 in the assembly.
    QList<std::pair<int, int>> stageMisses;  // (stage, misses)
    bool safetyUsed{false};
    bool safetyDone{false};
};

struct RecordRef {
    QString kind;
    QString date;
    int score{0};
};

struct AttemptDetails {
    QString name;   // as the record stores it
    QString group;
    QString kind;   // ControlKindTheory or PracticalKind
    QString date;   // the record's date text (today's, for an abandoned one)
    QString ended;  // EndedFinished or EndedAbandoned
    QList<RecordRef> records;  // the records written for it; none when abandoned
    bool recorded{false};      // every one of them reached the results log
    QDateTime start;
    QDateTime end;
    QString host;
    QString user;
    // theory
    bool timedOut{false};
    QList<AskedQuestion> questions;
    // practical
    QList<PhaseDetails> phases;
    // The duration as the line stores it ("seconds"), measured to the
    // millisecond when written; the times above keep whole seconds only.
    std::optional<qint64> storedSeconds;

    // The attempt's one duration: the stored figure when there is one (every
    // reader shows the same), else from start to end.
    qint64 seconds() const;
};

// The local time now; tests set their own clock.
QDateTime detailsNow();
void setDetailsClock(std::function<QDateTime()> clock);  // empty: the real one

QString machineName();

// The JSON line, with its newline.
QByteArray toJsonLine(const AttemptDetails& details);
// A line back; nothing when it is no details object.
std::optional<AttemptDetails> fromJsonLine(const QByteArray& line);

// Appends one line to the details log at path: creates it (mode 0640, less
// the umask) when missing, refuses a symbolic link or anything but a regular
// file, locks it with a bounded wait, cuts off a torn line a killed writer
// left at the end, writes the line in one call and flushes it. Throws
// InOutError; a failed write is cut back.
void appendDetailsLine(const QString& path, const QByteArray& line, FileCalls& calls = FileCalls::system(),
                       LockWait wait = {});

// A line read back with where it starts.
struct DetailsLine {
    qint64 offset{0};
    AttemptDetails details;
    qint64 length{0};  // its bytes with the newline: where to read it again
    quint32 hash{0};   // of those bytes: that a line read again is still this one
};

// The hash of a details line's bytes that DetailsLine carries.
quint32 detailsLineHash(QByteArrayView line);

struct DetailsProblem {
    qint64 offset{-1};  // -1: the file as a whole
    QString message;
};

struct DetailsRead {
    bool exists{false};
    QList<DetailsLine> lines;
    QList<DetailsProblem> problems;
};

// The longest line read back (a longer one is skipped and reported), and the
// largest details file read at all.
inline constexpr qint64 LongestDetailsLine = qint64{1} << 20;
inline constexpr qint64 LargestDetailsFile = qint64{1} << 30;

// Reads the details log at path line by line. A missing file is no problem
// (an older log has none). A last line without its newline (a writer killed
// mid-write, or one writing right now) and a line that is no details object
// are reported with their offset and skipped.
DetailsRead readDetailsFile(const QString& path);
// The same, each line given to `each` as it is read and not kept: a log of
// years of classes is aggregated, never held.
DetailsRead readDetailsLines(const QString& path, const std::function<void(DetailsLine&&)>& each);

}  // namespace dpu
