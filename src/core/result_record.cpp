#include "core/result_record.h"

#include <QStringDecoder>
#include <QStringEncoder>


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

}  // namespace

QByteArray toCp1251(QStringView text)
{
    QStringEncoder encoder{"windows-1251", QStringConverter::Flag::Stateless};
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // Which substitute comes out depends on how Qt was built (ICU: 0x1A, else
    // '?'), so a text with a missing character is redone one character at a
    // time. A fresh encoder each time: an ICU encoder's error flag never resets.
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one{"windows-1251", QStringConverter::Flag::Stateless};
        const QByteArray b = one.encode(text.mid(i, n));
        bytes += one.hasError() || b.size() != 1 ? Cp1251Substitute : b[0];
        i += n;
    }
    return bytes;
}

QString fromCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder{"windows-1251", QStringConverter::Flag::Stateless};
    return decoder.decode(bytes);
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
