#include "core/journal.h"
#include "core/platform.h"

#include "core/name_key.h"

#include "core/output_file.h"
#include "core/places.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace dpu::journal {

namespace {

struct FieldLimit {
    RecordField field;
    const char* label;
};

// Where each length byte sits in a record and how many characters follow it.
constexpr FieldLimit FieldLimits[] = {
    {TraineeNameField, "ім'я"},
    {TraineeGroupField, "група"},
    {ControlDateField, "дата"},
    {ControlKindField, "вид"},
};

constexpr qint64 RecordSize = static_cast<qint64>(ResultRecordSize);

// The lengths that exceed their fields, e.g. "ім'я 200 > 50"; empty when fine.
QString impossibleLengths(const char* record)
{
    QStringList faults;
    for (const FieldLimit& f : FieldLimits) {
        const int length = static_cast<unsigned char>(record[f.field.offset]);
        if (length > static_cast<int>(f.field.capacity))
            faults << QStringLiteral("%1 %2 > %3")
                          .arg(QString::fromUtf8(f.label), QString::number(length), QString::number(f.field.capacity));
    }
    return faults.join(QStringLiteral(", "));
}

bool allZero(const char* record)
{
    static constexpr char Zeros[RecordSize] = {};
    return std::memcmp(record, Zeros, RecordSize) == 0;
}

struct DateParts {
    int first;
    int second;
    int year;
    bool yearFirst;
    QChar separator;
};

// Three numbers with one separator used twice, e.g. "15.12.2026", "1/5/26".
std::optional<DateParts> splitDate(const QString& text)
{
    static const QRegularExpression pattern{QStringLiteral(R"(^\s*(\d{1,4})([./-])(\d{1,2})\2(\d{1,4})\s*$)")};
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString a = m.captured(1);
    const QString c = m.captured(4);
    DateParts p{};
    p.separator = m.captured(2).at(0);
    if (a.size() == 4) {
        if (c.size() > 2)
            return std::nullopt;
        p.yearFirst = true;
        p.year = a.toInt();
        p.first = m.captured(3).toInt();  // month
        p.second = c.toInt();             // day
        return p;
    }
    if (a.size() > 2 || (c.size() != 2 && c.size() != 4))
        return std::nullopt;
    p.yearFirst = false;
    p.first = a.toInt();
    p.second = m.captured(3).toInt();
    p.year = c.size() == 2 ? 2000 + c.toInt() : c.toInt();
    return p;
}

// A letter's place in the Ukrainian alphabet, above every code point a name
// may hold before it (digits, Latin); anything else keeps its code point.
int collationKey(QChar c)
{
    static const QString alphabet = QStringLiteral("абвгґдеєжзиіїйклмнопрстуфхцчшщьюя");
    const QChar lower = c.toLower();
    const qsizetype at = alphabet.indexOf(lower);
    if (at >= 0)
        return 0x10000 + static_cast<int>(at);
    return lower.unicode();
}

}  // namespace

Kind kindOf(const QString& storedKind)
{
    const auto exactly = [](QStringView k) {
        if (k == ControlKindTheory)
            return Kind::Theory;
        if (k == ControlKindDisassembly)
            return Kind::Disassembly;
        if (k == ControlKindAssembly)
            return Kind::Assembly;
        return Kind::Other;
    };
    // As the program writes it, first: no copy.
    const Kind kind = exactly(storedKind);
    return kind != Kind::Other ? kind : exactly(storedKind.trimmed());
}

std::optional<Kind> kindFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == ControlKindTheory || n == u"theory")
        return Kind::Theory;
    if (n == ControlKindDisassembly || n == u"disassembly")
        return Kind::Disassembly;
    if (n == ControlKindAssembly || n == u"assembly")
        return Kind::Assembly;
    return std::nullopt;
}

Level levelOf(int score)
{
    if (!isScoreInRange(score))
        return Level::None;
    switch (scoreLevel(score)) {
    case ScoreLevel::Low:
        return Level::Low;
    case ScoreLevel::Medium:
        return Level::Medium;
    case ScoreLevel::Sufficient:
        return Level::Sufficient;
    case ScoreLevel::High:
        break;
    }
    return Level::High;
}

QString levelName(Level level)
{
    return level == Level::None ? QString{} : QString::fromUtf8(scoreLevelName(static_cast<ScoreLevel>(level)));
}

static_assert(static_cast<int>(Level::Low) == static_cast<int>(ScoreLevel::Low)
              && static_cast<int>(Level::High) == static_cast<int>(ScoreLevel::High));

QString levelLegend()
{
    QStringList bands;
    for (int l = 0; l < LevelCount; ++l) {
        const auto level = static_cast<ScoreLevel>(l);
        bands << QStringLiteral("%1–%2 %3")
                     .arg(QString::number(LevelFloors[static_cast<std::size_t>(l)]),
                          QString::number(levelCeiling(level)), levelName(static_cast<Level>(l)));
    }
    return bands.join(QStringLiteral(", "));
}

namespace {

// "5 Dec 2026": the short date of the C locale, as logs written before the
// program switched such locales to dd.MM.yyyy hold it. From the 10th of a
// month on those old texts are cut in the year ("15 Dec 202") and no longer
// tell the date.
std::optional<QDate> parseMonthNameDate(const QString& text)
{
    static const QRegularExpression pattern{QStringLiteral(R"(^\s*(\d{1,2}) ([A-Za-z]{3}) (\d{4})\s*$)")};
    static const QString months = QStringLiteral("janfebmaraprmayjunjulaugsepoctnovdec");
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qsizetype at = months.indexOf(m.captured(2).toLower());
    if (at < 0 || at % 3 != 0)
        return std::nullopt;
    const QDate date{m.captured(3).toInt(), static_cast<int>(at / 3) + 1, m.captured(1).toInt()};
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<QDate> parseStoredDate(const QString& text, SlashOrder order)
{
    if (const std::optional<QDate> named = parseMonthNameDate(text))
        return named;
    const std::optional<DateParts> p = splitDate(text);
    if (!p)
        return std::nullopt;
    int day = p->first;
    int month = p->second;
    if (p->yearFirst) {
        month = p->first;
        day = p->second;
    } else if (p->separator == u'/') {
        bool monthFirst = order == SlashOrder::MonthFirst;
        if (p->first > 12 && p->second <= 12)
            monthFirst = false;
        else if (p->second > 12 && p->first <= 12)
            monthFirst = true;
        if (monthFirst)
            std::swap(day, month);
    }
    const QDate date{p->year, month, day};
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> parseFilterDate(const QString& text)
{
    if (text.contains(u'/'))
        return std::nullopt;  // 05/06 reads two ways; ask for an unambiguous form
    return parseStoredDate(text, SlashOrder::DayFirst);
}

namespace {

// Why a record's bytes are no record, or empty when they are one.
QString damage(const char* raw)
{
    if (allZero(raw))
        return QStringLiteral("запис з одних нульових байтів, пропущено");
    const QString faults = impossibleLengths(raw);
    if (!faults.isEmpty())
        return QStringLiteral("неможливі довжини полів (%1), запис пропущено").arg(faults);
    return {};
}

// The common case without building any text: no length beyond its field
// and not all zero.
bool looksWhole(const char* raw)
{
    for (const FieldLimit& f : FieldLimits)
        if (static_cast<unsigned char>(raw[f.field.offset]) > f.field.capacity)
            return false;
    return !allZero(raw);
}

// Windows-1251 is one byte a character: a table read once from the code
// page's own decoder turns a field into text without a decoder per record.
const std::array<char16_t, 256>& cp1251Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString one = fromCp1251(QByteArrayView{&c, 1});
            t[static_cast<std::size_t>(b)] = one.size() == 1 ? one.at(0).unicode() : char16_t{0xfffd};
        }
        return t;
    }();
    return table;
}

// The field's text written over `out`: a string that is not shared keeps
// its buffer, so a record read into the same Entry allocates nothing.
void decodeField(QString& out, const char* raw, RecordField field)
{
    const auto length = std::min<std::size_t>(static_cast<unsigned char>(raw[field.offset]), field.capacity);
    const char* chars = raw + field.offset + 1;
    const std::array<char16_t, 256>& table = cp1251Table();
    out.resize(static_cast<qsizetype>(length));
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < length; ++i)
        to[i] = table[static_cast<unsigned char>(chars[i])];
}

// The groups, dates and kinds of a log repeat from record to record: each
// distinct field is decoded once (and a date parsed once), remembered by its
// stored bytes in a table of fixed size. Records then share these texts,
// which also makes comparing them cheap.
class FieldMemo {
public:
    struct Slot {
        std::array<char, 1 + ControlKindField.capacity> bytes{};  // the length byte and the characters
        bool used{false};
        QString text;
        std::optional<QDate> day;
    };

    // `records`: how many the file may hold, when known: a file of a few
    // records (a class has thousands) gets a table of a few slots.
    FieldMemo(RecordField field, std::optional<SlashOrder> dates, qint64 records)
        : m_field{field}, m_dates{dates}, m_slots(slotsFor(records))
    {
    }

    const Slot& at(const char* raw)
    {
        const char* stored = raw + m_field.offset;
        const std::size_t n = 1 + std::min<std::size_t>(static_cast<unsigned char>(stored[0]), m_field.capacity);
        std::uint32_t hash = 2166136261u;
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<unsigned char>(stored[i])) * 16777619u;
        Slot& slot = m_slots[hash % m_slots.size()];
        if (!slot.used || std::memcmp(slot.bytes.data(), stored, n) != 0) {
            std::memcpy(slot.bytes.data(), stored, n);
            slot.text = QString();
            decodeField(slot.text, raw, m_field);
            if (m_dates)
                slot.day = parseStoredDate(slot.text, *m_dates);
            // The program's own kinds shared with their constants: compared
            // by address before any character.
            for (const QString* known : {&ControlKindTheory, &ControlKindDisassembly, &ControlKindAssembly})
                if (slot.text == *known)
                    slot.text = *known;
            slot.used = true;
        }
        return slot;
    }

private:
    static constexpr std::size_t Slots = 1024;
    static std::size_t slotsFor(qint64 records)
    {
        return records < 0 ? Slots : std::clamp<std::size_t>(std::size_t(records), 16, Slots);
    }
    RecordField m_field;
    std::optional<SlashOrder> m_dates;
    std::vector<Slot> m_slots;
};

// Bytes of one file, read in pieces; read() is -1 with errno set on failure.
struct Source {
    std::function<qint64(char*, qint64)> read;
    std::function<bool()> rewind;
    qint64 size{-1};  // the most it gives, when known
};

struct ScanEnd {
    qint64 end{0};   // bytes seen
    qint64 tail{0};  // of them, the partial record at the end
    int error{0};    // errno of a failed read
};

// Calls onRecord(offset, bytes) for every whole record, until it returns false.
ScanEnd scan(Source& source, const std::function<bool(qint64, const char*)>& onRecord,
             const std::function<bool()>& stop)
{
    constexpr qint64 Chunk = RecordSize * 1024;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    ScanEnd end;
    qint64 filled = 0;
    for (;;) {
        const qint64 got = source.read(buffer.data() + filled, Chunk - filled);
        if (got < 0) {
            end.error = errno;
            return end;
        }
        filled += got;
        const bool atEnd = got == 0;
        if (filled == Chunk || atEnd) {
            qint64 at = 0;
            for (; at + RecordSize <= filled; at += RecordSize) {
                if (!onRecord(end.end + at, buffer.constData() + at))
                    return end;
            }
            end.end += at;
            std::memmove(buffer.data(), buffer.constData() + at, static_cast<size_t>(filled - at));
            filled -= at;
            if (stop && stop())
                return end;
        }
        if (atEnd) {
            end.tail = filled;
            end.end += filled;
            return end;
        }
    }
}

// The fields a log repeats, decoded once each (see FieldMemo).
struct FieldMemos {
    FieldMemos(SlashOrder order, qint64 records)
        : group{TraineeGroupField, std::nullopt, records}, date{ControlDateField, order, records},
          kind{ControlKindField, std::nullopt, records}
    {
    }
    FieldMemo group;
    FieldMemo date;
    FieldMemo kind;
};

// A record over the previous one's Entry: the name decoded into its buffer
// (see decodeField), the other fields shared from the memos.
// What no record of the program can be; `changed` is the day its file last
// changed (invalid when unknown).
unsigned doubtsOf(const Entry& e, const QDate& today, const QDate& changed)
{
    unsigned doubts = 0;
    if (e.score > MaxScore)
        doubts |= ScoreOutOfRange;
    if (kindOf(e.kind) == Kind::Other)
        doubts |= UnknownKind;
    if (e.day && today.isValid() && *e.day > today)
        doubts |= AfterToday;
    if (e.day && changed.isValid() && *e.day > changed)
        doubts |= AfterFileChange;
    return doubts;
}

void decodeEntry(Entry& e, const char* raw, qint64 at, FieldMemos& memos)
{
    e.offset = at;
    decodeField(e.name, raw, TraineeNameField);
    e.group = memos.group.at(raw).text;
    const FieldMemo::Slot& date = memos.date.at(raw);
    e.date = date.text;
    e.day = date.day;
    e.kind = memos.kind.at(raw).text;
    e.score = static_cast<unsigned char>(raw[ScoreOffset]);
}

// A file's problems with its damaged runs cut short: the first records of a
// run one a line, the rest of the run one span of bytes.
class DamageLog {
public:
    explicit DamageLog(const QString& file) : m_file{file} {}

    void damaged(qint64 at, const QString& why)
    {
        if (m_run == 0)
            m_runStart = at;
        if (m_run < DamagedShownInARow)
            m_problems.append({m_file, at, why});
        ++m_run;
        ++m_damaged;
    }
    void good(qint64 at)
    {
        closeRun(at);
        ++m_good;
    }
    void closeRun(qint64 end)
    {
        if (m_run > DamagedShownInARow) {
            const qint64 from = m_runStart + DamagedShownInARow * RecordSize;
            m_problems.append({m_file, from,
                               QStringLiteral("байти %1–%2: ще %3 пошкоджених записів поспіль, пропущено")
                                   .arg(QString::number(from), QString::number(end - 1),
                                        QString::number(m_run - DamagedShownInARow))});
        }
        m_run = 0;
    }
    void tail(qint64 at, qint64 size)
    {
        m_problems.append(
            {m_file, at,
             QStringLiteral("неповний запис у кінці файлу (%1 байт із %2; можливо, його саме записують), пропущено")
                 .arg(QString::number(size), QString::number(RecordSize))});
    }
    // Into the journal; a file with damage and not one record is no log.
    void finish(Journal& journal, qint64 size)
    {
        if (m_good == 0 && m_damaged > 0) {
            journal.problems.append({m_file, -1,
                                     QStringLiteral("не схоже на журнал результатів (%1 байт без жодного запису)")
                                         .arg(size)});
            journal.fileFailed = true;
            return;
        }
        journal.problems.append(m_problems);
    }

private:
    QString m_file;
    QList<Problem> m_problems;
    qint64 m_runStart{0};
    qint64 m_run{0};
    qint64 m_damaged{0};
    qint64 m_good{0};
};

// The account whose class folder `file` lies in (its folder under
// results/), when the class lists name any account at all; else empty.
QString accountOfFile(const QString& file, const Journal& journal)
{
    if (journal.accounts.isEmpty() || classSourceOf(file).isEmpty())
        return {};
    return QFileInfo{file}.absoluteDir().dirName();
}

// Whether a record of one account's file bears the name of a listed pupil
// whose accounts are others. Decided once per spelling: a file repeats its
// few names.
class AccountCheck {
public:
    AccountCheck(const PupilAccounts& accounts, const QString& account) : m_accounts{accounts}, m_account{account} {}

    bool foreign(const Entry& e)
    {
        if (m_account.isEmpty())
            return false;
        m_spelling.resize(0);
        m_spelling.append(e.group).append(QChar(0x1f)).append(e.name);
        if (const auto known = m_seen.constFind(m_spelling); known != m_seen.cend())
            return *known;
        bool foreign = false;
        if (const auto listed = m_accounts.constFind(accountKey(e.group, e.name)); listed != m_accounts.cend()) {
            foreign = std::none_of(listed->begin(), listed->end(), [&](const QString& a) {
                return safeFileName(a).compare(m_account, Qt::CaseInsensitive) == 0;
            });
        }
        // A flood of spellings is decided each time, not kept.
        if (m_seen.size() < 4096)
            m_seen.insert(m_spelling, foreign);
        return foreign;
    }

private:
    const PupilAccounts& m_accounts;
    QString m_account;
    QString m_spelling;
    QHash<QString, bool> m_seen;
};

// Both passes over one file: first how its slash dates are written (when
// asked to find out), then the records. Returns errno of a failed read.
int readSource(Source& source, const QString& file, Journal& journal, SlashOrder order, const EntrySink& sink,
               const std::function<bool()>& stop, const QDate& changed = {})
{
    AccountCheck accountCheck{journal.accounts, accountOfFile(file, journal)};
    const QDate today = journal.today.isValid() ? journal.today : QDate::currentDate();
    SlashOrder fileOrder = order;
    if (order == SlashOrder::Auto) {
        // A file comes from one machine with one date format, so its dates
        // are read together.
        int dayFirst = 0;
        int monthFirst = 0;
        QString dateText;
        const ScanEnd first = scan(
            source,
            [&](qint64, const char* raw) {
                // Only dates with a slash can be read two ways.
                const auto length = std::min<std::size_t>(static_cast<unsigned char>(raw[ControlDateField.offset]),
                                                          ControlDateField.capacity);
                if (!std::memchr(raw + ControlDateField.offset + 1, '/', length) || !looksWhole(raw))
                    return true;
                decodeField(dateText, raw, ControlDateField);
                const std::optional<DateParts> p = splitDate(dateText);
                if (p && !p->yearFirst && p->separator == u'/') {
                    if (p->first > 12 && p->second <= 12)
                        ++dayFirst;
                    else if (p->second > 12 && p->first <= 12)
                        ++monthFirst;
                }
                return true;
            },
            stop);
        if (first.error != 0)
            return first.error;
        if (!source.rewind())
            return errno;
        fileOrder = monthFirst > dayFirst ? SlashOrder::MonthFirst : SlashOrder::DayFirst;
    }
    DamageLog damageLog{file};
    FieldMemos memos{fileOrder, source.size < 0 ? -1 : source.size / RecordSize};
    Entry e;
    e.file = file;
    const ScanEnd end = scan(
        source,
        [&](qint64 at, const char* raw) {
            if (!looksWhole(raw)) {
                damageLog.damaged(at, damage(raw));
                return true;
            }
            damageLog.good(at);
            decodeEntry(e, raw, at, memos);
            e.doubts = doubtsOf(e, today, changed);
            if (accountCheck.foreign(e))
                e.doubts |= ForeignAccount;
            sink(e);
            return true;
        },
        stop);
    if (end.error != 0)
        return end.error;
    damageLog.closeRun(end.end - end.tail);
    if (end.tail > 0)
        damageLog.tail(end.end - end.tail, end.tail);
    damageLog.finish(journal, end.end);
    return 0;
}

EntrySink appendTo(Journal& journal)
{
    return [&journal](const Entry& e) { journal.entries.append(e); };
}

}  // namespace

void readResultsBytes(const QByteArray& bytes, const QString& file, Journal& journal, SlashOrder order)
{
    qint64 position = 0;
    Source source{[&](char* to, qint64 max) {
                      const qint64 n = std::min(max, bytes.size() - position);
                      std::memcpy(to, bytes.constData() + position, static_cast<size_t>(n));
                      position += n;
                      return n;
                  },
                  [&] {
                      position = 0;
                      return true;
                  }};
    readSource(source, file, journal, order, appendTo(journal), {});
}

void readResultsFile(const QString& path, Journal& journal, SlashOrder order)
{
    readResultsFile(path, journal, order, appendTo(journal));
}

qint64 readResultsFile(const QString& path, Journal& journal, SlashOrder order, const EntrySink& sink,
                       const std::function<bool()>& stop, qint64 byteLimit)
{
    auto failed = [&](const QString& why) {
        journal.problems.append({path, -1, why});
        journal.fileFailed = true;
    };
    // Without O_NONBLOCK a FIFO would hold the open until a writer came.
    const int fd = os::open(os::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failed(output::systemErrorText(errno));
        return 0;
    }
    qint64 read = 0;
    // Checked on the open file, so nothing can be swapped in after the check:
    // /dev/zero would never end and a FIFO would wait for ever.
    FileStat st {};
    if (os::fstat(fd, &st) != 0) {
        failed(QStringLiteral("не вдалося прочитати: %1").arg(output::systemErrorText(errno)));
    } else if (!S_ISREG(st.st_mode)) {
        failed(QStringLiteral("це %1, а не файл результатів").arg(output::notRegularText(st.st_mode)));
    } else {
        os::setBlocking(fd);
        // No more than the size the file stated at the opening: a record
        // appended meanwhile waits for the next reading, and a file that
        // streams without end (/proc/self/pagemap, of size 0) ends.
        const qint64 limit = byteLimit >= 0 ? std::min<qint64>(byteLimit, st.st_size) : st.st_size;
        qint64 position = 0;
        // A small file (a class has thousands of a few records each) is read
        // in one call, and the second scan of its dates served from memory.
        constexpr qint64 SmallFile = 64 * 1024;
        QByteArray small;
        bool smallRead = false;
        Source source{[fd, limit, &position, &small, &smallRead](char* to, qint64 max) -> qint64 {
                          max = std::min(max, limit - position);
                          if (max <= 0)
                              return 0;
                          if (limit <= SmallFile) {
                              if (!smallRead) {
                                  small.resize(limit);
                                  qint64 got = 0;
                                  while (got < limit) {
                                      const ssize_t n = os::read(fd, small.data() + got, size_t(limit - got));
                                      if (n < 0 && errno == EINTR)
                                          continue;
                                      if (n < 0)
                                          return n;
                                      if (n == 0)
                                          break;
                                      got += n;
                                  }
                                  small.resize(got);
                                  smallRead = true;
                              }
                              const qint64 n = std::min(max, small.size() - position);
                              if (n <= 0)
                                  return 0;
                              std::memcpy(to, small.constData() + position, size_t(n));
                              position += n;
                              return n;
                          }
                          for (;;) {
                              const ssize_t n = os::read(fd, to, static_cast<size_t>(max));
                              if (n >= 0) {
                                  position += n;
                                  return n;
                              }
                              if (errno != EINTR)
                                  return n;
                          }
                      },
                      [fd, limit, &position] {
                          position = 0;
                          return limit <= SmallFile || os::seek(fd, 0) == 0;
                      },
                      limit};
        // A record dated after its file last changed was not written then.
        const QDate changed = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).date();
        const int error = readSource(source, path, journal, order, sink, stop, changed);
        read = position;
        if (error != 0) {
            failed(QStringLiteral("не вдалося прочитати: %1").arg(output::systemErrorText(error)));
        } else if (byteLimit < 0 && read == st.st_size) {
            // Bytes beyond the stated size while the size stays the same:
            // no log grows that way.
            // Eight bytes: /proc/self/pagemap gives whole entries only.
            char more[8];
            FileStat now {};
            if (os::pread(fd, more, sizeof more, read) > 0 && os::fstat(fd, &now) == 0 && now.st_size <= st.st_size)
                failed(QStringLiteral("файл віддає більше байтів, ніж його розмір (%1 байт): це не файл "
                                      "результатів, читання зупинено")
                           .arg(QString::number(st.st_size)));
        }
    }
    os::close(fd);
    return read;
}

QString personKey(const QString& text)
{
    return nameKey(text);
}

QString accountKey(const QString& group, const QString& name)
{
    return nameKey(group) + QChar(0x1f) + nameKey(name);
}

bool Filter::matches(const Entry& entry) const
{
    if (!groups.isEmpty()) {
        const QString g = personKey(entry.group);
        if (std::none_of(groups.begin(), groups.end(), [&](const QString& x) { return personKey(x) == g; }))
            return false;
    }
    if (!trainees.isEmpty()) {
        const QString n = personKey(entry.name);
        if (std::none_of(trainees.begin(), trainees.end(), [&](const QString& x) { return n.contains(personKey(x)); }))
            return false;
    }
    if (!kinds.isEmpty() && !kinds.contains(kindOf(entry.kind)))
        return false;
    if (hasDateRange()) {
        if (!entry.day)
            return false;
        if (from && *entry.day < *from)
            return false;
        if (to && *entry.day > *to)
            return false;
    }
    return true;
}

QList<Entry> filtered(const QList<Entry>& entries, const Filter& filter)
{
    QList<Entry> out;
    for (const Entry& e : entries) {
        if (filter.matches(e))
            out.append(e);
    }
    return out;
}

namespace {

bool lessUkrainianView(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ka = collationKey(a[i]);
        const int kb = collationKey(b[i]);
        if (ka != kb)
            return ka < kb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // same letters: a stable order for different case
}

}  // namespace

bool lessUkrainian(const QString& a, const QString& b)
{
    return lessUkrainianView(a, b);
}

namespace {

// Whether a record (day, sequence) comes after another: by date, a record
// whose date cannot be read before every dated one, then in the order read.
bool later(const std::optional<QDate>& day, const QTime& start, qint64 sequence, const std::optional<QDate>& thanDay,
           const QTime& thanStart, qint64 thanSequence)
{
    if (day.has_value() != thanDay.has_value())
        return day.has_value();
    if (day && *day != *thanDay)
        return *day > *thanDay;
    // Two attempts of one day, perhaps on two machines: the details file
    // knows which began later; the order of the files does not.
    if (start.isValid() && thanStart.isValid() && start != thanStart)
        return start > thanStart;
    return sequence > thanSequence;
}

}  // namespace

namespace {

// `to` takes the text (simplified when asked) only when it differs: the
// record's buffers stay unshared for the next record.
void keep(QString& to, const QString& text, bool simplify)
{
    if (to == text)  // `to` holds a simplified text: so does `text`
        return;
    if (!simplify) {
        if (to != text)
            to = text;
        return;
    }
    const bool plain = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace()
                       && std::none_of(text.begin(), text.end(), [&](QChar c) { return c.isSpace() && c != u' '; })
                       && !text.contains(QStringLiteral("  "));
    if (plain || text.isEmpty()) {
        if (to != text)
            to = QString(text.constData(), text.size());
        return;
    }
    const QString s = text.simplified();
    if (to != s)
        to = s;
}

}  // namespace

qsizetype Summarizer::rowOf(const Entry& e)
{
    const QChar separator{0x1f};
    m_spelling.resize(0);
    m_spelling.append(e.group);
    m_spelling.append(separator);
    m_spelling.append(e.name);
    if (const auto known = m_spellings.constFind(m_spelling); known != m_spellings.cend())
        return *known;
    const QString groupKey = personKey(e.group);
    const QString key = groupKey + separator + personKey(e.name);
    auto it = m_index.find(key);
    if (it == m_index.end()) {
        if (m_maxPupils >= 0 && m_rows.size() >= m_maxPupils)
            return -1;
        it = m_index.insert(key, m_rows.size());
        m_rows.append(SummaryRow{});
        m_keys.append(key);
        m_groupKeyLengths.append(groupKey.size());
    }
    // Spellings of one trainee are few; a flood of them is not kept.
    if (m_maxPupils < 0 || m_spellings.size() < 2 * m_maxPupils)
        m_spellings.insert(QString(m_spelling.constData(), m_spelling.size()), *it);
    return *it;
}

void Summarizer::add(const Entry& e)
{
    const Kind kind = kindOf(e.kind);
    if (kind == Kind::Other)
        return;
    const qint64 sequence = m_sequence++;
    const qsizetype at = rowOf(e);
    if (at < 0) {
        ++m_leftOut;
        return;
    }
    SummaryRow& row = m_rows[at];
    // One trainee's records from two accounts of a class: one of them
    // writes in another's name.
    if (!e.source.isEmpty()) {
        // Worked out once a folder: the folder's name of its absolute path.
        const qsizetype slash = e.file.lastIndexOf(u'/');
        const QStringView folder = slash < 0 || e.file.contains(u'\\') ? QStringView{e.file}
                                                                        : QStringView{e.file}.left(slash + 1);
        if (folder != m_accountFolder) {
            m_accountFolder = folder.toString();
            m_account = QFileInfo{QFileInfo{e.file}.absolutePath()}.fileName();
        }
        const QString& account = m_account;
        if (row.account.isEmpty())
            row.account = account;
        else if (row.account != account)
            row.severalAccounts = true;
    }
    if (e.doubts != 0) {
        // Shown, never ranked.
        ++row.doubtful;
        if (row.lastSequence < 0) {
            keep(row.name, e.name, true);
            keep(row.group, e.group, true);
        }
        return;
    }
    std::optional<Latest>& latest = row.latest[static_cast<int>(kind)];
    if (!latest) {
        latest = Latest{e.score, e.date, e.score, 1, e.day, sequence, e.start};
    } else {
        latest->best = std::max(latest->best, e.score);
        ++latest->attempts;
        if (later(e.day, e.start, sequence, latest->day, latest->start, latest->sequence)) {
            latest->score = e.score;
            keep(latest->date, e.date, false);
            latest->day = e.day;
            latest->sequence = sequence;
            latest->start = e.start;
        }
    }
    if (row.lastSequence < 0 || later(e.day, e.start, sequence, row.lastDay, row.lastStart, row.lastSequence)) {
        keep(row.name, e.name, true);
        keep(row.group, e.group, true);
        keep(row.lastDate, e.date, false);
        row.lastDay = e.day;
        row.lastSequence = sequence;
        row.lastStart = e.start;
    }
}

QList<SummaryRow> Summarizer::rows() const
{
    // Sorted by the keys already made, not folded again per comparison.
    struct Order {
        QStringView group;
        QStringView name;
        qsizetype row;
    };
    std::vector<Order> order;
    order.reserve(static_cast<std::size_t>(m_rows.size()));
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QString& key = m_keys[i];
        const qsizetype cut = m_groupKeyLengths[i];
        order.push_back({QStringView{key}.left(cut), QStringView{key}.mid(cut + 1), i});
    }
    std::stable_sort(order.begin(), order.end(), [](const Order& x, const Order& y) {
        if (x.group != y.group)
            return lessUkrainianView(x.group, y.group);
        return lessUkrainianView(x.name, y.name);
    });
    QList<SummaryRow> rows;
    rows.reserve(m_rows.size());
    for (const Order& o : order)
        rows.append(m_rows[o.row]);
    return rows;
}

QList<SummaryRow> summarize(const QList<Entry>& entries)
{
    Summarizer summary;
    for (const Entry& e : entries)
        summary.add(e);
    return summary.rows();
}

QString doubtText(unsigned doubts)
{
    QStringList reasons;
    if (doubts & ScoreOutOfRange)
        reasons << QStringLiteral("бал понад %1").arg(MaxScore);
    if (doubts & UnknownKind)
        reasons << QStringLiteral("невідомий вид контролю");
    if (doubts & AfterToday)
        reasons << QStringLiteral("дата після сьогоднішньої");
    if (doubts & AfterFileChange)
        reasons << QStringLiteral("дата після останньої зміни файлу");
    if (doubts & ForeignAccount)
        reasons << QStringLiteral("запис від чужого облікового запису");
    return reasons.join(QStringLiteral("; "));
}

QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            c = QChar(0xfffd);
    }
    return out;
}

}  // namespace dpu::journal
