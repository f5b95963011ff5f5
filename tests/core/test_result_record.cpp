// The 95-byte layout of a results record and the date text stored in it.
// The offsets and sizes are written out here on purpose, not read from
// core/result_record.h: other programs read the log by this fixed layout, so
// a change of the home must fail here.

#include "core/result_record.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QStringDecoder>

#include <functional>

using dpu::ResultRecordBytes;
using dpu::TResultRecord;

namespace {

// Windows-1251 for the letters these tests use, worked out by hand so the
// expectations do not come from the converter under test.
QByteArray cp(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += char(u);
        else if (u >= 0x0410 && u <= 0x044F)  // А..я
            out += char(0xC0 + (u - 0x0410));
        else if (u == u'і')
            out += char(0xB3);
        else if (u == u'І')
            out += char(0xB2);
        else if (u == u'ї')
            out += char(0xBF);
        else if (u == u'є')
            out += char(0xBA);
        else if (u == u'€')
            out += char(0x88);
        else
            ADD_FAILURE() << "no hand mapping for U+" << std::hex << int(u);
    }
    return out;
}

QByteArray field(const ResultRecordBytes& bytes, int offset, int capacity)
{
    return QByteArray{bytes.data() + offset, capacity + 1};
}

// A length byte, the given characters, then zeros up to the capacity.
QByteArray expectedField(int length, const QByteArray& chars, int capacity)
{
    QByteArray out;
    out += char(length);
    out += chars;
    out += QByteArray(capacity - chars.size(), '\0');
    return out;
}

struct LayoutCase {
    const char* what;
    std::function<void(TResultRecord&)> fill;
    int offset;
    int capacity;
    QByteArray expected;  // the length byte and every capacity byte
};

}  // namespace

TEST(ResultRecord, FieldBytesAtTheirOffsets)
{
    const QString longName = QString(60, u'Ж');
    const QString emojiName = QStringLiteral("😀") + QString(49, u'а');  // 50 characters, 51 UTF-16 units
    const LayoutCase cases[] = {
        {"fresh record is all zero", [](TResultRecord&) {}, 0, 94, QByteArray(95, '\0')},
        {"cyrillic name", [](TResultRecord& r) { r.setTraineeName(u"Петренко Іван"); }, 0, 50,
         expectedField(13, cp("Петренко Іван"), 50)},
        {"shorter name keeps the stale tail",
         [](TResultRecord& r) {
             r.setTraineeName(u"Коваленко Петро");  // 15
             r.setTraineeName(u"Шевченко");  // 8
         },
         0, 50, expectedField(8, cp("Шевченко") + cp("Коваленко Петро").mid(8), 50)},
        {"60-character name cut to 50", [&](TResultRecord& r) { r.setTraineeName(longName); }, 0, 50,
         expectedField(50, cp(longName.left(50)), 50)},
        {"cut counts bytes, not UTF-16 units", [&](TResultRecord& r) { r.setTraineeName(emojiName); }, 0,
         50, expectedField(50, "\x1a" + cp(QString(49, u'а')), 50)},
        {"empty name", [](TResultRecord& r) { r.setTraineeName(u""); }, 0, 50, expectedField(0, {}, 50)},
        {"group", [](TResultRecord& r) { r.setTraineeGroup(u"Б-11"); }, 51, 10,
         expectedField(4, cp("Б-11"), 10)},
        {"12-character group cut to 10", [](TResultRecord& r) { r.setTraineeGroup(u"ПДП-2024-12а"); }, 51,
         10, expectedField(10, cp("ПДП-2024-1"), 10)},
        {"date", [](TResultRecord& r) { r.setControlDate(u"05.03.2024"); }, 62, 10,
         expectedField(10, "05.03.2024", 10)},
        {"kind", [](TResultRecord& r) { r.setControlKind(dpu::ControlKindDisassembly); }, 73, 20,
         expectedField(10, cp("розбирання"), 20)},
        {"kind over a longer one",
         [](TResultRecord& r) {
             r.setControlKind(dpu::ControlKindDisassembly);
             r.setControlKind(dpu::ControlKindTheory);
         },
         73, 20, expectedField(6, cp("теорія") + cp("ання"), 20)},
        {"euro sign is in the code page", [](TResultRecord& r) { r.setControlKind(u"5€"); }, 73, 20,
         expectedField(2, "5\x88", 20)},
        {"characters outside the code page become 0x1A, one byte each",
         [](TResultRecord& r) { r.setControlKind(u"a✓中😀b"); }, 73, 20,
         expectedField(5, "a\x1a\x1a\x1a" "b", 20)},
        {"a literal question mark stays", [](TResultRecord& r) { r.setControlKind(u"?"); }, 73, 20,
         expectedField(1, "?", 20)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        TResultRecord r;
        c.fill(r);
        EXPECT_EQ(field(r.toBytes(), c.offset, c.capacity).toHex(' '), c.expected.toHex(' '));
    }
}

TEST(ResultRecord, ScoreIsTheLastByteAndNothingElseMoves)
{
    TResultRecord r;
    r.setTraineeName(u"Іванко");
    r.setTraineeGroup(u"10-А");
    r.setControlDate(u"01.09.2025");
    r.setControlKind(dpu::ControlKindAssembly);
    r.Score = 255;

    QByteArray expected(95, '\0');
    expected.replace(0, 7, char(6) + cp("Іванко"));
    expected.replace(51, 5, char(4) + cp("10-А"));
    expected.replace(62, 11, char(10) + QByteArray("01.09.2025"));
    expected.replace(73, 9, char(8) + cp("збирання"));
    expected[94] = char(0xFF);

    const ResultRecordBytes bytes = r.toBytes();
    EXPECT_EQ(QByteArray(bytes.data(), 95).toHex(' '), expected.toHex(' '));
}

TEST(ResultRecord, FromBytesKeepsEveryByteAndGettersReadOnlyTheSignificantPart)
{
    TResultRecord r;
    r.setTraineeName(u"Коваленко Петро");
    r.setTraineeName(u"Шевченко");
    r.setTraineeGroup(u"Б-11");
    r.setControlDate(u"05.03.2024");
    r.setControlKind(u"теорія ✓");
    r.Score = 7;

    const ResultRecordBytes bytes = r.toBytes();
    const TResultRecord back = TResultRecord::fromBytes(bytes);
    EXPECT_EQ(back.toBytes(), bytes);
    EXPECT_EQ(back.traineeName(), QStringLiteral("Шевченко"));
    EXPECT_EQ(back.traineeGroup(), QStringLiteral("Б-11"));
    EXPECT_EQ(back.controlDate(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(back.controlKind(), QStringLiteral("теорія \x1a"));
    EXPECT_EQ(back.Score, 7);
}

TEST(ResultRecord, DamagedLengthByteReadsNoMoreThanTheCapacity)
{
    ResultRecordBytes bytes{};
    bytes[51] = char(200);  // group length beyond its 10 bytes
    std::fill_n(bytes.begin() + 52, 10, 'x');
    bytes[62] = 'y';  // the next field's length byte must not leak in
    EXPECT_EQ(TResultRecord::fromBytes(bytes).traineeGroup(), QString(10, u'x'));
}

// The records hold Windows-1251 bytes on every system, Qt's converters or not
// (Qt on Windows is built without ICU and has no Windows-1251).
TEST(Cp1251, EveryByteComesBackAndAgreesWithQtsConverterWhereThereIsOne)
{
    QStringDecoder qt{"windows-1251", QStringConverter::Flag::Stateless};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString text = dpu::fromCp1251(QByteArrayView{&byte, 1});
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        EXPECT_EQ(dpu::toCp1251(text), QByteArray(1, byte)) << "byte " << b;
        if (qt.isValid()) {
            EXPECT_EQ(text, qt.decode(QByteArrayView{&byte, 1})) << "byte " << b;
        }
    }
    EXPECT_EQ(dpu::toCp1251(u"Іваненко Ґанна №1"), QByteArray("\xb2\xe2\xe0\xed\xe5\xed\xea\xee \xa5\xe0\xed\xed\xe0 \xb9" "1"));
    // Outside the code page, a surrogate pair included: one substitute each.
    EXPECT_EQ(dpu::toCp1251(u"a\u4e2d\U0001F600b"), QByteArray("a\x1a\x1a" "b"));
}

TEST(ControlDate, ShortFormatWithFourDigitYearCutToTen)
{
    const QDate winter{2026, 12, 15};
    const QDate spring{2024, 3, 5};
    const struct {
        const char* locale;
        QDate date;
        const char* expected;
    } cases[] = {
        {"uk_UA", winter, "15.12.2026"},  // Qt says dd.MM.yy
        {"uk_UA", spring, "05.03.2024"},
        {"en_US", winter, "12/15/2026"},  // M/d/yy
        {"en_US", spring, "3/5/2024"},
        {"en_GB", winter, "15/12/2026"},  // dd/MM/yyyy
        {"sr_RS", winter, "15.12.2026"},  // d.M.yy.: only the last dot is cut
        {"bg_BG", winter, "15.12.2026"},  // d.MM.yy 'г'.: only the year mark is cut
        // Where the short format names the month, or where the cut or the
        // code page would lose part of the date, dd.MM.yyyy stands instead.
        {"C", winter, "15.12.2026"},      // d MMM yyyy: "15 Dec 2026"
        {"C", spring, "05.03.2024"},
        {"hu_HU", winter, "15.12.2026"},  // yyyy. MM. dd. would lose the day
        {"hr_HR", winter, "15.12.2026"},  // dd. MM. yyyy. would lose the year's end
        {"sk_SK", winter, "15.12.2026"},  // d. M. yyyy
        {"ar_EG", winter, "15.12.2026"},  // Arabic-Indic digits
        {"fa_IR", winter, "15.12.2026"},  // Persian digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(dpu::controlDateText(c.date, QLocale{QString::fromLatin1(c.locale)}).toStdString(),
                  c.expected);
    }
}

TEST(ControlDate, TodayUsesTheSystemLocale)
{
    EXPECT_EQ(dpu::todayControlDateText(), dpu::controlDateText(QDate::currentDate(), QLocale::system()));
}
