#include "journal/csv_text.h"

#include <algorithm>

namespace dpu::csv {

namespace {

bool formulaStart(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool startsFormula(const QString& text)
{
    return !text.isEmpty() && formulaStart(text.front());
}

QString cell(const QString& text)
{
    QString out = startsFormula(text) ? u'\'' + text : text;
    if (out.contains(u',') || out.contains(u'"') || out.contains(u'\n') || out.contains(u'\r')) {
        out.replace(u'"', QStringLiteral("\"\""));
        out = u'"' + out + u'"';
    }
    return out;
}

namespace {

// Writes the UTF-8 of text (no surrogates in it) at `to`; returns the end.
char* putUtf8(char* to, QStringView text, bool doubleQuotes)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *to++ = static_cast<char>(u);
            if (doubleQuotes && u == u'"')
                *to++ = '"';
        } else if (u < 0x800) {
            *to++ = static_cast<char>(0xc0 | (u >> 6));
            *to++ = static_cast<char>(0x80 | (u & 0x3f));
        } else {
            *to++ = static_cast<char>(0xe0 | (u >> 12));
            *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            *to++ = static_cast<char>(0x80 | (u & 0x3f));
        }
    }
    return to;
}

bool hasSurrogate(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

}  // namespace

void appendUtf8(QByteArray& out, QStringView text)
{
    if (hasSurrogate(text)) {
        out += text.toUtf8();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + 3 * text.size());
    char* end = putUtf8(out.data() + at, text, false);
    out.resize(end - out.constData());
}

void appendCell(QByteArray& out, QStringView text)
{
    const bool formula = !text.isEmpty() && formulaStart(text.front());
    const bool quoted = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u',' || c == u'"' || c == u'\n' || c == u'\r';
    });
    if (hasSurrogate(text)) {  // rare: the long way
        QByteArray cellBytes = cell(text.toString()).toUtf8();
        out += cellBytes;
        return;
    }
    const qsizetype at = out.size();
    // At most: quotes around, the apostrophe, three bytes a character or two for a quote.
    out.resize(at + 3 + 3 * text.size());
    char* to = out.data() + at;
    if (quoted)
        *to++ = '"';
    if (formula)
        *to++ = '\'';
    to = putUtf8(to, text, quoted);
    if (quoted)
        *to++ = '"';
    out.resize(to - out.constData());
}

QByteArray line(const QStringList& cells)
{
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCell(out, cells[i]);
    }
    out += "\r\n";
    return out;
}

}  // namespace dpu::csv
