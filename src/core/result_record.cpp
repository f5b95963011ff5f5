#include "core/result_record.h"

#include <algorithm>
#include <array>


namespace dpu {

namespace {

constexpr std::size_t ControlDateChars = ControlDateField.capacity;

// Widens every "yy" year (exactly two letters, outside quoted text) to "yyyy".
QString widenYear(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (!quoted && c == u'y') {
            qsizetype run = 0;
            while (i + run < format.size() && format[i + run] == u'y')
                ++run;
            out += run == 2 ? QStringLiteral("yyyy") : QString(run, u'y');
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The fields of a date format, outside quoted text, are day, month and year
// in digits (d, dd, M, MM, yyyy) and nothing else: no month or weekday names.
bool isNumericDate(const QString& format)
{
    bool day = false, month = false, year = false;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (quoted || !letter) {
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        i += run;
        if (c == u'd' && run <= 2)
            day = true;
        else if (c == u'M' && run <= 2)
            month = true;
        else if (c == u'y' && run == 4)
            year = true;
        else
            return false;
    }
    return day && month && year;
}

// The date's digits are all ASCII (Windows-1251 has no others) and all lie in
// the first ControlDateChars characters: the cut drops at most separators or a
// trailing mark such as a final dot.
bool cutKeepsTheDate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isDigit())
            continue;
        if (c > u'9' || i >= qsizetype{ControlDateChars})
            return false;
    }
    return true;
}

// Windows-1251 above ASCII, byte 0x80 first, as the ICU converter of Linux's
// Qt maps it (0x98, unassigned, to U+0098). Kept here rather than asked of Qt:
// Qt built without ICU (the Windows build) has no Windows-1251 at all.
constexpr std::array<char16_t, 128> Cp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The byte of one UTF-16 unit, or Cp1251Substitute where the code page
// lacks it.
char cp1251Byte(char16_t unit)
{
    if (unit < 0x80)
        return static_cast<char>(unit);
    const auto* at = std::find(Cp1251High.begin(), Cp1251High.end(), unit);
    return at == Cp1251High.end() ? Cp1251Substitute : static_cast<char>(0x80 + (at - Cp1251High.begin()));
}

}  // namespace

// A character outside the code page (a surrogate pair counts as one) becomes
// one Cp1251Substitute.
QByteArray toCp1251(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += n == 2 ? Cp1251Substitute : cp1251Byte(text[i].unicode());
        i += n;
    }
    return bytes;
}

QString fromCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b < 0x80 ? char16_t{b} : Cp1251High[b - 0x80]);
    }
    return text;
}

ResultRecordBytes TResultRecord::toBytes() const
{
    ResultRecordBytes out{};
    TraineeName.store(out.data() + TraineeNameField.offset);
    TraineeGroup.store(out.data() + TraineeGroupField.offset);
    ControlDate.store(out.data() + ControlDateField.offset);
    ControlKind.store(out.data() + ControlKindField.offset);
    out[ScoreOffset] = static_cast<char>(Score);
    return out;
}

TResultRecord TResultRecord::fromBytes(std::span<const char, ResultRecordSize> bytes)
{
    // The log's bytes as they are: written again, a record stays the same 95
    // bytes, and dpu-journal judges a damaged length from the byte itself.
    constexpr auto asStored = OverlongLength::AsStored;
    TResultRecord r;
    r.TraineeName.load(bytes.data() + TraineeNameField.offset, asStored);
    r.TraineeGroup.load(bytes.data() + TraineeGroupField.offset, asStored);
    r.ControlDate.load(bytes.data() + ControlDateField.offset, asStored);
    r.ControlKind.load(bytes.data() + ControlKindField.offset, asStored);
    r.Score = static_cast<std::uint8_t>(bytes[ScoreOffset]);
    return r;
}

QString controlDateText(QDate date, const QLocale& locale)
{
    const QString format = widenYear(locale.dateFormat(QLocale::ShortFormat));
    if (isNumericDate(format)) {
        QString text = locale.toString(date, format);
        if (cutKeepsTheDate(text)) {
            qsizetype n = std::min(text.size(), qsizetype{ControlDateChars});
            if (n < text.size() && text[n - 1].isHighSurrogate())  // never keep half a character
                --n;
            text.truncate(n);
            return text;
        }
    }
    // A month name, or a date the field cannot hold whole: the teacher still
    // needs the right day, month and year.
    return date.toString(u"dd.MM.yyyy");
}

QString todayControlDateText()
{
    return controlDateText(QDate::currentDate(), QLocale::system());
}

}  // namespace dpu
