#include "core/journal.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <span>

namespace dpu::journal {

namespace {

struct FieldLimit {
    int offset;
    int capacity;
    const char* label;
};

// Where each length byte sits in a record and how many characters follow it.
constexpr FieldLimit FieldLimits[] = {
    {0, 50, "ім'я"},
    {51, 10, "група"},
    {62, 10, "дата"},
    {73, 20, "вид"},
};

constexpr qint64 RecordSize = static_cast<qint64>(ResultRecordSize);

// The lengths that exceed their fields, e.g. "ім'я 200 > 50"; empty when fine.
QString impossibleLengths(const char* record)
{
    QStringList faults;
    for (const FieldLimit& f : FieldLimits) {
        const int length = static_cast<unsigned char>(record[f.offset]);
        if (length > f.capacity)
            faults << QStringLiteral("%1 %2 > %3").arg(QString::fromUtf8(f.label)).arg(length).arg(f.capacity);
    }
    return faults.join(QStringLiteral(", "));
}

bool allZero(const char* record)
{
    return std::all_of(record, record + RecordSize, [](char c) { return c == 0; });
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

// How the file's unambiguous slash dates are written; day first when they do
// not tell (both ways as often, or none).
SlashOrder slashOrderOf(const QList<Entry>& entries, qsizetype from)
{
    int dayFirst = 0;
    int monthFirst = 0;
    for (qsizetype i = from; i < entries.size(); ++i) {
        const std::optional<DateParts> p = splitDate(entries[i].date);
        if (!p || p->yearFirst || p->separator != u'/')
            continue;
        if (p->first > 12 && p->second <= 12)
            ++dayFirst;
        else if (p->second > 12 && p->first <= 12)
            ++monthFirst;
    }
    return monthFirst > dayFirst ? SlashOrder::MonthFirst : SlashOrder::DayFirst;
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
    const QString k = storedKind.trimmed();
    if (k == ControlKindTheory)
        return Kind::Theory;
    if (k == ControlKindDisassembly)
        return Kind::Disassembly;
    if (k == ControlKindAssembly)
        return Kind::Assembly;
    return Kind::Other;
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
    if (score < 0 || score > 12)
        return Level::None;
    if (score <= 3)
        return Level::Low;
    if (score <= 6)
        return Level::Medium;
    if (score <= 9)
        return Level::Sufficient;
    return Level::High;
}

QString levelName(Level level)
{
    switch (level) {
    case Level::Low:
        return QStringLiteral("Низький");
    case Level::Medium:
        return QStringLiteral("Середній");
    case Level::Sufficient:
        return QStringLiteral("Достатній");
    case Level::High:
        return QStringLiteral("Високий");
    case Level::None:
        break;
    }
    return {};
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

void readResultsBytes(const QByteArray& bytes, const QString& file, Journal& journal, SlashOrder order)
{
    const qsizetype firstOfFile = journal.entries.size();
    const qint64 size = bytes.size();
    qint64 at = 0;
    for (; at + RecordSize <= size; at += RecordSize) {
        const char* raw = bytes.constData() + at;
        if (allZero(raw)) {
            journal.problems.append({file, at, QStringLiteral("запис з одних нульових байтів, пропущено")});
            continue;
        }
        const QString faults = impossibleLengths(raw);
        if (!faults.isEmpty()) {
            journal.problems.append(
                {file, at, QStringLiteral("неможливі довжини полів (%1), запис пропущено").arg(faults)});
            continue;
        }
        const TResultRecord r = TResultRecord::fromBytes(std::span<const char, ResultRecordSize>{raw, ResultRecordSize});
        Entry e;
        e.file = file;
        e.offset = at;
        e.name = r.traineeName();
        e.group = r.traineeGroup();
        e.date = r.controlDate();
        e.kind = r.controlKind();
        e.score = r.Score;
        journal.entries.append(e);
    }
    if (at < size) {
        journal.problems.append(
            {file, at,
             QStringLiteral("неповний запис у кінці файлу (%1 байт із %2; можливо, його саме записують), пропущено")
                 .arg(size - at)
                 .arg(RecordSize)});
    }

    // A file comes from one machine with one date format, so its dates are
    // read together.
    const SlashOrder fileOrder = order == SlashOrder::Auto ? slashOrderOf(journal.entries, firstOfFile) : order;
    for (qsizetype i = firstOfFile; i < journal.entries.size(); ++i)
        journal.entries[i].day = parseStoredDate(journal.entries[i].date, fileOrder);
}

void readResultsFile(const QString& path, Journal& journal, SlashOrder order)
{
    const QFileInfo info{path};
    QString failure;
    if (!info.exists())
        failure = QStringLiteral("файл не знайдено");
    else if (info.isDir())
        failure = QStringLiteral("це тека, а не файл результатів");
    if (failure.isEmpty()) {
        QFile f{path};
        if (!f.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("не вдалося відкрити: %1").arg(f.errorString());
        } else {
            // One read to the end: a writer on another machine appends whole
            // records, so at worst the last one is caught half written.
            const QByteArray bytes = f.readAll();
            if (f.error() != QFileDevice::NoError)
                failure = QStringLiteral("не вдалося прочитати: %1").arg(f.errorString());
            else
                readResultsBytes(bytes, path, journal, order);
        }
    }
    if (!failure.isEmpty()) {
        journal.problems.append({path, -1, failure});
        journal.fileFailed = true;
    }
}

QString personKey(const QString& text)
{
    return text.simplified().toCaseFolded();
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

bool lessUkrainian(const QString& a, const QString& b)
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

QList<SummaryRow> summarize(const QList<Entry>& entries)
{
    QList<SummaryRow> rows;
    QHash<QString, qsizetype> index;
    for (const Entry& e : entries) {
        const Kind kind = kindOf(e.kind);
        if (kind == Kind::Other)
            continue;
        const QString key = personKey(e.group) + QChar(0x1f) + personKey(e.name);
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, rows.size());
            rows.append(SummaryRow{});
        }
        SummaryRow& row = rows[*it];
        row.name = e.name.simplified();
        row.group = e.group.simplified();
        row.latest[static_cast<int>(kind)] = Latest{e.score, e.date};
        row.lastDate = e.date;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& x, const SummaryRow& y) {
        const QString gx = personKey(x.group);
        const QString gy = personKey(y.group);
        if (gx != gy)
            return lessUkrainian(gx, gy);
        return lessUkrainian(personKey(x.name), personKey(y.name));
    });
    return rows;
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
