#include "journal/journal_format.h"

#include "core/plural.h"
#include "journal/csv_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace dpu::journal {

namespace {

const QString Dash = QStringLiteral("—");

const std::array<QString, KindCount> KindTitles = {
    QStringLiteral("Теорія"), QStringLiteral("Розбирання"), QStringLiteral("Збирання")};
const std::array<const char*, KindCount> KindKeys = {"theory", "disassembly", "assembly"};

QString scoreLevel(int score)
{
    return levelName(levelOf(score));
}

// Columns padded to their widest cell; numbers right-aligned.
QString alignColumns(const QStringList& header, const QList<QStringList>& rows, const std::vector<bool>& right)
{
    std::vector<qsizetype> width(header.size(), 0);
    auto measure = [&](const QStringList& cells) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            width[i] = std::max(width[i], cells[i].size());
    };
    measure(header);
    for (const QStringList& r : rows)
        measure(r);

    auto line = [&](const QStringList& cells) {
        QString out;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += QStringLiteral("  ");
            out += right[i] ? cells[i].rightJustified(width[i]) : cells[i].leftJustified(width[i]);
        }
        while (out.endsWith(u' '))
            out.chop(1);
        return out + u'\n';
    };
    QString text = line(header);
    QStringList rule;
    for (qsizetype w : width)
        rule << QString(w, u'-');
    text += line(rule);
    for (const QStringList& r : rows)
        text += line(r);
    return text;
}

// Control characters other than tab and line ends (which quoting carries)
// replaced, as on the terminal; the cell escaping is csv::cell's.
QString csvText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7f && u <= 0x9f))
            c = QChar(0xfffd);
    }
    return out;
}

QByteArray csvLine(const QStringList& cells)
{
    QStringList shown;
    for (const QString& c : cells)
        shown << csvText(c);
    return csv::line(shown);
}

QJsonValue optionalLevel(int score)
{
    const Level level = levelOf(score);
    return level == Level::None ? QJsonValue{} : QJsonValue{levelName(level)};
}

QJsonArray problemsJson(const QList<Problem>& problems)
{
    QJsonArray out;
    for (const Problem& p : problems) {
        QJsonObject o;
        o[u"file"] = p.file;
        o[u"offset"] = p.offset < 0 ? QJsonValue{} : QJsonValue{p.offset};
        o[u"message"] = p.message;
        out.append(o);
    }
    return out;
}

QString latestCell(const std::optional<Latest>& latest)
{
    if (!latest)
        return Dash;
    const QString level = scoreLevel(latest->score);
    const QString score =
        level.isEmpty() ? QString::number(latest->score) : QStringLiteral("%1 %2").arg(QString::number(latest->score), level);
    return QStringLiteral("%1 (найкращий %2, спроб %3)")
        .arg(score, QString::number(latest->best), QString::number(latest->attempts));
}

QString html(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : printable(text)) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

const char* const PageStyle = R"(
@page { size: A4 portrait; margin: 14mm 12mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt; color: #000;
       max-width: 186mm; margin: 8mm auto; }
h1 { font-size: 15pt; margin: 0 0 1mm; }
p.meta, p.legend { font-size: 8.5pt; color: #333; margin: 0 0 1.5mm; }
p.legend { margin-bottom: 5mm; }
section.group { break-inside: avoid; page-break-inside: avoid; margin-bottom: 7mm; }
h2 { font-size: 12pt; border-bottom: 1.2pt solid #000; margin: 0 0 2mm; padding-bottom: 0.5mm; }
h2 small { font-weight: normal; font-size: 9pt; color: #444; }
table { border-collapse: collapse; width: 100%; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { border: 0.6pt solid #666; padding: 0.8mm 1.5mm; text-align: left; vertical-align: middle; }
th { background: #e6e6e6; font-size: 9pt; }
td.n { width: 7mm; text-align: right; color: #444; }
td.score, th.score { width: 30mm; text-align: center; }
td.score b { font-size: 11pt; }
td.score span.level { font-size: 8pt; }
td.score span.date { display: block; font-size: 7pt; color: #555; }
td.score span.more { display: block; font-size: 7pt; color: #555; }
p.pagehead { font-size: 8.5pt; color: #333; margin: 0 0 2mm; }
section.group + section.group { break-before: page; page-break-before: always; }
td.below { background: #fbdcdc; }
span.mark { color: #b00000; font-weight: bold; }
td.none { color: #888; }
div.chart { margin-top: 2mm; }
div.chart p { font-size: 8.5pt; margin: 0 0 0.5mm; color: #333; }
div.chart svg { width: 120mm; height: 36mm; }
p.empty { font-style: italic; }
p.notyet { margin: 2mm 0; }
@media print { body { margin: 0 auto; } }
)";

// The bars' colours, one a kind; light and dark enough to tell apart in grey too.
const std::array<const char*, KindCount> KindColours = {"#2f5fa8", "#e0a030", "#5aa55a"};

// A grouped bar chart: for each level, how many of the group's trainees have
// their latest score of each kind at that level.
QString levelChart(const QList<const SummaryRow*>& rows)
{
    std::array<std::array<int, KindCount>, LevelCount> counts{};
    int most = 0;
    for (const SummaryRow* r : rows) {
        for (int k = 0; k < KindCount; ++k) {
            if (!r->latest[k])
                continue;
            const Level level = levelOf(r->latest[k]->score);
            if (level == Level::None)
                continue;
            int& c = counts[static_cast<int>(level)][k];
            most = std::max(most, ++c);
        }
    }

    constexpr int Base = 96;  // y of the axis
    constexpr int Tallest = 74;
    constexpr int GroupWidth = 70;
    constexpr int BarWidth = 16;
    constexpr int Left = 12;
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 120\" role=\"img\" "
        "font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">\n");
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#000\" stroke-width=\"0.8\"/>\n")
               .arg(Left - 4)
               .arg(Base)
               .arg(Left + LevelCount * GroupWidth);
    for (int l = 0; l < LevelCount; ++l) {
        const int x0 = Left + l * GroupWidth + (GroupWidth - KindCount * BarWidth - 2 * 3) / 2;
        for (int k = 0; k < KindCount; ++k) {
            const int count = counts[l][k];
            const int height = most == 0 ? 0 : (count * Tallest + most / 2) / most;
            const int x = x0 + k * (BarWidth + 3);
            svg += QStringLiteral("<rect class=\"bar\" data-level=\"%1\" data-kind=\"%2\" data-count=\"%3\" "
                                  "x=\"%4\" y=\"%5\" width=\"%6\" height=\"%7\" fill=\"%8\"/>\n")
                       .arg(l)
                       .arg(QString::fromLatin1(KindKeys[k]))
                       .arg(count)
                       .arg(x)
                       .arg(Base - height)
                       .arg(BarWidth)
                       .arg(height)
                       .arg(QString::fromLatin1(KindColours[k]));
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"9\" text-anchor=\"middle\">%3</text>\n")
                       .arg(x + BarWidth / 2)
                       .arg(Base - height - 2)
                       .arg(count);
        }
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"10\" text-anchor=\"middle\">%3</text>\n")
                   .arg(Left + l * GroupWidth + GroupWidth / 2)
                   .arg(Base + 13)
                   .arg(levelName(static_cast<Level>(l)));
    }
    for (int k = 0; k < KindCount; ++k) {
        const int y = 22 + k * 16;
        svg += QStringLiteral("<rect x=\"302\" y=\"%1\" width=\"10\" height=\"10\" fill=\"%2\"/>\n")
                   .arg(y)
                   .arg(QString::fromLatin1(KindColours[k]));
        svg += QStringLiteral("<text x=\"316\" y=\"%1\" font-size=\"10\">%2</text>\n")
                   .arg(QString::number(y + 9), KindTitles[k]);
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

QString scoreCell(const std::optional<Latest>& latest)
{
    if (!latest)
        return QStringLiteral("<td class=\"score none\">%1</td>").arg(Dash);
    const Level level = levelOf(latest->score);
    const bool below = isBelowSufficient(level);
    QString cell = below ? QStringLiteral("<td class=\"score below\"><span class=\"mark\">▼</span> ")
                         : QStringLiteral("<td class=\"score\">");
    cell += QStringLiteral("<b>%1</b>").arg(latest->score);
    if (level != Level::None)
        cell += QStringLiteral(" <span class=\"level\">%1</span>").arg(levelName(level));
    if (!latest->date.isEmpty())
        cell += QStringLiteral(" <span class=\"date\">%1</span>").arg(html(latest->date));
    cell += QStringLiteral(" <span class=\"more\">найкращий %1 · спроб %2</span>")
                .arg(QString::number(latest->best), QString::number(latest->attempts));
    return cell + QStringLiteral("</td>");
}

QString pupilsWord(qsizetype n)
{
    return pluralForm(n, QStringLiteral("учень"), QStringLiteral("учні"), QStringLiteral("учнів"));
}

}  // namespace

QString summaryCellText(const std::optional<Latest>& latest)
{
    return latestCell(latest);
}

namespace {

const QStringList& tableHeader()
{
    static const QStringList header{QStringLiteral("Ім'я"), QStringLiteral("Група"), QStringLiteral("Дата"),
                                    QStringLiteral("Вид контролю"), QStringLiteral("Бал"), QStringLiteral("Рівень"),
                                    QStringLiteral("Звідки")};
    return header;
}

constexpr int ScoreColumn = 4;

// A record's score (one byte) as text, made once.
QString scoreText(int score)
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = QString::number(i);
        return t;
    }();
    if (score < 0 || score > 255)
        return QString::number(score);
    return texts[static_cast<std::size_t>(score)];
}

// printable() without a copy when there is nothing to replace.
QStringView shown(QString& buffer, const QString& text)
{
    const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
    if (clean)
        return text;
    buffer = printable(text);
    return buffer;
}

}  // namespace

void TableLayout::measure(const Entry& e)
{
    if (!e.source.isEmpty())
        m_wide = true;
    const std::array<qsizetype, 7> sizes{e.name.size(),   e.group.size(),
                                         e.date.size(),   e.kind.size(),
                                         scoreText(e.score).size(), entryLevel(e).size(),
                                         e.source.size()};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        m_width[i] = std::max(m_width[i], sizes[i]);
}

void TableLayout::appendLine(QByteArray& out, const std::array<QStringView, 7>& cells) const
{
    thread_local QString line;
    line.resize(0);
    const int columns = m_wide ? 7 : 6;
    for (int i = 0; i < columns; ++i) {
        if (i > 0)
            line += QStringLiteral("  ");
        const qsizetype pad = std::max<qsizetype>(0, width(i) - cells[i].size());
        if (i == ScoreColumn)
            line.resize(line.size() + pad, u' ');
        line += cells[i];
        if (i != ScoreColumn)
            line.resize(line.size() + pad, u' ');
    }
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    csv::appendUtf8(out, QStringView{line}.left(end));
    out += '\n';
}

qsizetype TableLayout::width(int column) const
{
    return std::max(m_width[static_cast<std::size_t>(column)], tableHeader()[column].size());
}

void TableLayout::appendHeader(QByteArray& out) const
{
    const QStringList& h = tableHeader();
    appendLine(out, {h[0], h[1], h[2], h[3], h[4], h[5], h[6]});
    std::array<QString, 7> rule;
    for (int i = 0; i < 7; ++i)
        rule[static_cast<std::size_t>(i)] = QString(width(i), u'-');
    appendLine(out, {rule[0], rule[1], rule[2], rule[3], rule[4], rule[5], rule[6]});
}

void TableLayout::appendRow(QByteArray& out, const Entry& e) const
{
    thread_local std::array<QString, 5> buffers;
    appendLine(out, {shown(buffers[0], e.name), shown(buffers[1], e.group), shown(buffers[2], e.date),
                     shown(buffers[3], e.kind), scoreText(e.score), entryLevel(e),
                     shown(buffers[4], e.source)});
}

QString formatTable(const QList<Entry>& entries)
{
    TableLayout layout;
    for (const Entry& e : entries)
        layout.measure(e);
    QByteArray out;
    layout.appendHeader(out);
    for (const Entry& e : entries)
        layout.appendRow(out, e);
    return QString::fromUtf8(out);
}

QByteArray csvHeader(bool withSource)
{
    QStringList header = tableHeader();
    if (!withSource)
        header.removeLast();
    return QByteArray(csv::ByteOrderMark) + csvLine(header);
}

namespace {

// csvText into a buffer that is used again for every cell.
QStringView csvTextView(QString& buffer, const QString& text)
{
    const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7f && u <= 0x9f);
    });
    if (clean)
        return text;
    buffer = csvText(text);
    return buffer;
}

void appendNumber(QByteArray& out, qint64 n)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    const bool negative = n < 0;
    quint64 v = negative ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    do {
        *--at = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--at = '-';
    out.append(at, end - at);
}

// A JSON string as QJsonDocument writes it: quotes, backslash and control
// characters escaped, the rest in UTF-8.
void appendJsonString(QByteArray& out, const QString& text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        // Rare (a file name from the command line): Qt's own writer decides.
        const QByteArray wrapped = QJsonDocument{QJsonArray{text}}.toJson(QJsonDocument::Compact);
        out.append(wrapped.constData() + 1, wrapped.size() - 2);
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + 2 + 6 * text.size());  // at most \u00XX a character
    char* to = out.data() + at;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *to++ = static_cast<char>(u);
                continue;
            }
            *to++ = '\\';
            switch (u) {
            case u'"': *to++ = '"'; break;
            case u'\\': *to++ = '\\'; break;
            case 0x8: *to++ = 'b'; break;
            case 0xc: *to++ = 'f'; break;
            case 0xa: *to++ = 'n'; break;
            case 0xd: *to++ = 'r'; break;
            case 0x9: *to++ = 't'; break;
            default:
                *to++ = 'u';
                *to++ = '0';
                *to++ = '0';
                *to++ = Hex[u >> 4];
                *to++ = Hex[u & 0xf];
            }
        } else if (u < 0x800) {
            *to++ = static_cast<char>(0xc0 | (u >> 6));
            *to++ = static_cast<char>(0x80 | (u & 0x3f));
        } else {
            *to++ = static_cast<char>(0xe0 | (u >> 12));
            *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            *to++ = static_cast<char>(0x80 | (u & 0x3f));
        }
    }
    *to++ = '"';
    out.resize(to - out.constData());
}

}  // namespace

void appendCsvRecord(QByteArray& out, const Entry& e, bool withSource)
{
    thread_local QString buffer;
    csv::appendCell(out, csvTextView(buffer, e.name));
    out += ',';
    csv::appendCell(out, csvTextView(buffer, e.group));
    out += ',';
    csv::appendCell(out, csvTextView(buffer, e.date));
    out += ',';
    csv::appendCell(out, csvTextView(buffer, e.kind));
    out += ',';
    appendNumber(out, e.score);
    out += ',';
    csv::appendCell(out, entryLevel(e));
    if (withSource) {
        out += ',';
        csv::appendCell(out, csvTextView(buffer, e.source));
    }
    out += "\r\n";
}

QByteArray formatCsv(const QList<Entry>& entries)
{
    const bool withSource = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.source.isEmpty(); });
    QByteArray out = csvHeader(withSource);
    for (const Entry& e : entries)
        appendCsvRecord(out, e, withSource);
    return out;
}

QByteArray jsonBegin()
{
    return QByteArrayLiteral("{\n    \"records\": [");
}

void appendJsonRecord(QByteArray& out, const Entry& e, bool first)
{
    // The keys in QJsonObject's order (sorted), as the compact writer puts them.
    out += first ? "\n        " : ",\n        ";
    auto text = [&out](const char* key, const QString& value) {
        out += key;
        appendJsonString(out, value);
    };
    text("{\"date\":", e.date);
    // Only a record that cannot be real has the key: clean logs read as before.
    if (e.doubts != 0)
        text(",\"doubt\":", doubtText(e.doubts));
    text(",\"file\":", e.file);
    text(",\"group\":", e.group);
    out += ",\"isoDate\":";
    if (e.day) {
        char iso[16];
        const int n = std::snprintf(iso, sizeof iso, "\"%04d-%02d-%02d\"", e.day->year(), e.day->month(), e.day->day());
        if (e.day->year() >= 0 && e.day->year() <= 9999 && n > 0)
            out.append(iso, n);
        else
            appendJsonString(out, e.day->toString(Qt::ISODate));
    } else {
        out += "null";
    }
    text(",\"kind\":", e.kind);
    const Level level = levelOf(e.score);
    if (level == Level::None)
        out += ",\"level\":null";
    else
        text(",\"level\":", levelName(level));
    text(",\"name\":", e.name);
    out += ",\"offset\":";
    appendNumber(out, e.offset);
    out += ",\"score\":";
    appendNumber(out, e.score);
    text(",\"source\":", e.source);
    out += '}';
}

QByteArray jsonRecord(const Entry& e, bool first)
{
    QByteArray out;
    appendJsonRecord(out, e, first);
    return out;
}

QByteArray jsonEnd(const QList<Problem>& problems, bool anyRecord)
{
    QByteArray out = anyRecord ? QByteArrayLiteral("\n    ],\n") : QByteArrayLiteral("],\n");
    out += "    \"problems\": ";
    out += QJsonDocument{problemsJson(problems)}.toJson(QJsonDocument::Compact);
    out += "\n}\n";
    return out;
}

QByteArray formatJson(const QList<Entry>& entries, const QList<Problem>& problems)
{
    QByteArray out = jsonBegin();
    bool first = true;
    for (const Entry& e : entries) {
        out += jsonRecord(e, first);
        first = false;
    }
    return out + jsonEnd(problems, !entries.isEmpty());
}

QString entryLevel(const Entry& e)
{
    return e.doubts != 0 ? QStringLiteral("⚠ ") + doubtText(e.doubts) : scoreLevel(e.score);
}

QString rowDoubt(const SummaryRow& r)
{
    QStringList notes;
    if (r.doubtful > 0)
        notes << QStringLiteral("не враховано записів, що не можуть бути справжніми: %1").arg(r.doubtful);
    if (r.severalAccounts)
        notes << QStringLiteral("записи з кількох облікових записів");
    return notes.isEmpty() ? QString() : QStringLiteral("⚠ ") + notes.join(QStringLiteral("; "));
}

namespace {

// The name cell of a summary row, with its doubt when it has one.
QString nameWithDoubt(const QString& name, const SummaryRow& r)
{
    const QString doubt = rowDoubt(r);
    return doubt.isEmpty() ? name : name + QStringLiteral(" ") + doubt;
}

}  // namespace

QString formatSummaryTable(const QList<SummaryRow>& rows)
{
    QList<QStringList> cells;
    for (const SummaryRow& r : rows) {
        QStringList line{printable(r.group), nameWithDoubt(printable(r.name), r)};
        for (const auto& latest : r.latest)
            line << latestCell(latest);
        line << printable(r.lastDate);
        cells << line;
    }
    return alignColumns({QStringLiteral("Група"), QStringLiteral("Ім'я"), KindTitles[0], KindTitles[1], KindTitles[2],
                         QStringLiteral("Остання дата")},
                        cells, {false, false, false, false, false, false});
}

QByteArray formatSummaryCsv(const QList<SummaryRow>& rows)
{
    QStringList header{QStringLiteral("Група"), QStringLiteral("Ім'я")};
    for (const QString& kind : KindTitles) {
        const QString k = kind.toLower();
        header << kind << QStringLiteral("Рівень (%1)").arg(k) << QStringLiteral("Найкращий (%1)").arg(k)
               << QStringLiteral("Спроб (%1)").arg(k);
    }
    header << QStringLiteral("Остання дата");
    QByteArray out = QByteArray(csv::ByteOrderMark) + csvLine(header);
    for (const SummaryRow& r : rows) {
        QStringList line{r.group, nameWithDoubt(r.name, r)};
        for (const auto& latest : r.latest) {
            if (latest)
                line << QString::number(latest->score) << scoreLevel(latest->score) << QString::number(latest->best)
                     << QString::number(latest->attempts);
            else
                line << QString() << QString() << QString() << QString();
        }
        line << r.lastDate;
        out += csvLine(line);
    }
    return out;
}

QByteArray formatSummaryJson(const QList<SummaryRow>& rows, const QList<Problem>& problems)
{
    QJsonArray trainees;
    for (const SummaryRow& r : rows) {
        QJsonObject o;
        o[u"name"] = r.name;
        o[u"group"] = r.group;
        if (const QString doubt = rowDoubt(r); !doubt.isEmpty())
            o[u"doubt"] = doubt;
        o[u"lastDate"] = r.lastDate;
        for (int k = 0; k < KindCount; ++k) {
            const auto& latest = r.latest[k];
            QJsonValue v;
            if (latest) {
                QJsonObject l;
                l[u"score"] = latest->score;
                l[u"level"] = optionalLevel(latest->score);
                l[u"date"] = latest->date;
                l[u"best"] = latest->best;
                l[u"attempts"] = latest->attempts;
                v = l;
            }
            o[QString::fromLatin1(KindKeys[k])] = v;
        }
        trainees.append(o);
    }
    QJsonObject root;
    root[u"trainees"] = trainees;
    root[u"problems"] = problemsJson(problems);
    return QJsonDocument{root}.toJson(QJsonDocument::Indented);
}

QByteArray formatHtml(const QList<SummaryRow>& rows, const PageInfo& info)
{
    const QString title = QStringLiteral("Результати контролю знань — Допризовна підготовка");
    QString page = QStringLiteral(
                       "<!DOCTYPE html>\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"uk\">\n"
                       "<head>\n<meta charset=\"utf-8\"/>\n%2\n<title>%1</title>\n<style>")
                       .arg(title, QString::fromLatin1(HtmlGeneratorMarker));
    page += QString::fromUtf8(PageStyle);
    page += QStringLiteral("</style>\n</head>\n<body>\n<h1>%1</h1>\n").arg(title);

    QStringList files;
    for (const QString& f : info.files)
        files << html(f);
    const QString made = info.made.toString(QStringLiteral("dd.MM.yyyy"));
    page += QStringLiteral("<p class=\"meta\">Складено %1 з файлів: %2.")
                .arg(made, files.join(QStringLiteral(", ")));
    if (!info.selection.isEmpty())
        page += QStringLiteral(" Відбір: %1.").arg(html(info.selection));
    page += QStringLiteral("</p>\n");
    page += QStringLiteral(
                "<p class=\"legend\">Для кожного учня — останній бал кожного виду контролю (з %1). "
                "Рівні: %2. "
                "<span class=\"mark\">▼</span> — нижче рівня «Достатній».</p>\n")
                .arg(QString::number(MaxScore), levelLegend());

    if (rows.isEmpty())
        page += QStringLiteral("<p class=\"empty\">Немає записів, що відповідають відбору.</p>\n");

    QList<bool> notYetShown(info.notYet.size(), false);
    const auto notYetOf = [&](const QString& groupKey) {
        QString out;
        for (qsizetype l = 0; l < info.notYet.size(); ++l) {
            if (notYetShown[l] || personKey(info.notYet[l].group) != groupKey)
                continue;
            notYetShown[l] = true;
            QStringList names;
            for (const QString& n : info.notYet[l].names)
                names << html(n);
            out += QStringLiteral("<p class=\"notyet\">Ще жодної спроби (%1): %2.</p>\n")
                       .arg(QString::number(names.size()), names.join(QStringLiteral(", ")));
        }
        return out;
    };

    // Rows come sorted by group, so each group is one run.
    for (qsizetype start = 0; start < rows.size();) {
        const QString key = personKey(rows[start].group);
        QList<const SummaryRow*> group;
        qsizetype end = start;
        for (; end < rows.size() && personKey(rows[end].group) == key; ++end)
            group << &rows[end];

        const QString groupName =
            rows[start].group.isEmpty() ? QStringLiteral("(групу не вказано)") : html(rows[start].group);
        page += QStringLiteral("<section class=\"group\">\n");
        // Each group prints on a page of its own, which says what it is.
        if (start > 0)
            page += QStringLiteral("<p class=\"pagehead\">%1. Складено %2.</p>\n").arg(title, made);
        page += QStringLiteral("<h2>Група %1 <small>(%2 %3)</small></h2>\n")
                    .arg(groupName, QString::number(group.size()), pupilsWord(group.size()));
        page += QStringLiteral("<table>\n<thead><tr><th>№</th><th>Прізвище, ім'я</th>");
        for (const QString& kind : KindTitles)
            page += QStringLiteral("<th class=\"score\">%1</th>").arg(kind);
        page += QStringLiteral("</tr></thead>\n<tbody>\n");
        int n = 0;
        for (const SummaryRow* r : group) {
            QString name = r->name.isEmpty() ? QStringLiteral("(без імені)") : html(r->name);
            if (const QString doubt = rowDoubt(*r); !doubt.isEmpty())
                name += u' ' + html(doubt);
            page += QStringLiteral("<tr><td class=\"n\">%1</td><td class=\"name\">%2</td>").arg(QString::number(++n), name);
            for (const auto& latest : r->latest)
                page += scoreCell(latest);
            page += QStringLiteral("</tr>\n");
        }
        page += QStringLiteral("</tbody>\n</table>\n");
        page += notYetOf(key);
        page += QStringLiteral("<div class=\"chart\">\n<p>Рівні групи за останніми балами (кількість учнів)</p>\n");
        page += levelChart(group);
        page += QStringLiteral("</div>\n</section>\n");
        start = end;
    }
    // Groups of which no one has made an attempt yet.
    for (qsizetype l = 0; l < info.notYet.size(); ++l) {
        if (notYetShown[l])
            continue;
        const NotYet& g = info.notYet[l];
        page += QStringLiteral("<section class=\"group\">\n<h2>Група %1</h2>\n")
                    .arg(g.group.isEmpty() ? QStringLiteral("(групу не вказано)") : html(g.group));
        page += notYetOf(personKey(g.group));
        page += QStringLiteral("</section>\n");
    }
    page += info.statistics;
    page += QStringLiteral("</body>\n</html>\n");
    return page.toUtf8();
}

bool isJournalPage(const QString& path)
{
    QFile file{path};
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file holds nothing to lose.
    if (file.size() == 0)
        return true;
    return file.read(4096).contains(HtmlGeneratorMarker);
}

}  // namespace dpu::journal
