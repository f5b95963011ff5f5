#pragma once
// One line of the results log "bonuses.bn": who passed which control, when,
// and with what score. The log is read by other programs as raw 95-byte
// records, so the byte layout below is fixed and has no header or padding.
//
// Text is stored in Windows-1251. A character the code page lacks becomes the
// substitute byte 0x1A (what the code page converter itself puts there).

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace dpu {

inline constexpr std::size_t ResultRecordSize = 95;
using ResultRecordBytes = std::array<char, ResultRecordSize>;

// The substitute byte for a character missing from Windows-1251.
inline constexpr char Cp1251Substitute = '\x1a';

// The three kinds of control, as stored in ControlKind. QStringLiteral data
// is static, so these need no allocation at start-up.
inline const QString ControlKindTheory = QStringLiteral("теорія");
inline const QString ControlKindAssembly = QStringLiteral("збирання");
inline const QString ControlKindDisassembly = QStringLiteral("розбирання");

// Windows-1251 conversions; one byte per character (a missing one -> 0x1A).
QByteArray toCp1251(QStringView text);
QString fromCp1251(QByteArrayView bytes);

// What a reader makes of a stored length byte above the field's capacity.
//   AsStored: kept as it is, so a record read and written again gives back the
//     same bytes and the damage can still be seen in it; text() and bytes()
//     read no more than the capacity all the same.
//   CutToCapacity: cut to the capacity at once, so code that walks the
//     characters by the length never leaves the field.
enum class OverlongLength { AsStored, CutToCapacity };

// A length-prefixed string of at most Capacity bytes. Storing a shorter value
// keeps the old tail bytes: the file format carries them, so we do too.
template <std::size_t Capacity>
struct ShortString {
    static_assert(Capacity <= 255);
    static constexpr std::size_t capacity = Capacity;

    std::uint8_t length{0};
    std::array<char, Capacity> chars{};

    // Converted first, then cut to Capacity bytes: a cut never splits a character.
    void set(QStringView text)
    {
        const QByteArray bytes = toCp1251(text);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), Capacity);
        std::copy_n(bytes.constData(), n, chars.begin());
        length = static_cast<std::uint8_t>(n);
    }

    // The significant bytes (length clamped to Capacity for a damaged record).
    QByteArrayView bytes() const
    {
        return QByteArrayView{chars.data(), static_cast<qsizetype>(std::min<std::size_t>(length, Capacity))};
    }

    QString text() const { return fromCp1251(bytes()); }

    // The field as a file holds it: the length byte, then all Capacity bytes.
    void store(char* out) const
    {
        out[0] = static_cast<char>(length);
        std::memcpy(out + 1, chars.data(), Capacity);
    }

    void load(const char* in, OverlongLength overlong)
    {
        const auto stored = static_cast<std::uint8_t>(in[0]);
        length = overlong == OverlongLength::AsStored
                     ? stored
                     : static_cast<std::uint8_t>(std::min<std::size_t>(stored, Capacity));
        std::memcpy(chars.data(), in + 1, Capacity);
    }
};

static_assert(sizeof(ShortString<50>) == 51);
static_assert(sizeof(ShortString<10>) == 11);
static_assert(sizeof(ShortString<20>) == 21);

// Where a text field lies in a record: its length byte at offset, then
// capacity bytes of characters.
struct RecordField {
    std::size_t offset;
    std::size_t capacity;
};

// The fields of the 95 bytes, in order; the score is one byte at the end.
inline constexpr RecordField TraineeNameField{0, 50};
inline constexpr RecordField TraineeGroupField{51, 10};
inline constexpr RecordField ControlDateField{62, 10};
inline constexpr RecordField ControlKindField{73, 20};
inline constexpr std::size_t ScoreOffset = 94;
inline constexpr std::array<RecordField, 4> ResultTextFields{TraineeNameField, TraineeGroupField,
                                                             ControlDateField, ControlKindField};

struct TResultRecord {
    ShortString<TraineeNameField.capacity> TraineeName;
    ShortString<TraineeGroupField.capacity> TraineeGroup;
    ShortString<ControlDateField.capacity> ControlDate;
    ShortString<ControlKindField.capacity> ControlKind;
    std::uint8_t Score{0};

    void setTraineeName(QStringView text) { TraineeName.set(text); }
    void setTraineeGroup(QStringView text) { TraineeGroup.set(text); }
    void setControlDate(QStringView text) { ControlDate.set(text); }
    void setControlKind(QStringView text) { ControlKind.set(text); }

    QString traineeName() const { return TraineeName.text(); }
    QString traineeGroup() const { return TraineeGroup.text(); }
    QString controlDate() const { return ControlDate.text(); }
    QString controlKind() const { return ControlKind.text(); }

    ResultRecordBytes toBytes() const;
    static TResultRecord fromBytes(std::span<const char, ResultRecordSize> bytes);
};

static_assert(sizeof(TResultRecord) == ResultRecordSize);
static_assert(offsetof(TResultRecord, TraineeName) == TraineeNameField.offset);
static_assert(offsetof(TResultRecord, TraineeGroup) == TraineeGroupField.offset);
static_assert(offsetof(TResultRecord, ControlDate) == ControlDateField.offset);
static_assert(offsetof(TResultRecord, ControlKind) == ControlKindField.offset);
static_assert(offsetof(TResultRecord, Score) == ScoreOffset);
static_assert(ScoreOffset + 1 == ResultRecordSize);

// The date as stored in ControlDate: the locale's short date format with a
// two-digit year widened to four (dd.MM.yy -> dd.MM.yyyy), cut to 10
// characters. Where that format is not all digits (C's "d MMM yyyy"), or the
// cut or the code page would lose part of the date, dd.MM.yyyy instead.
QString controlDateText(QDate date, const QLocale& locale);

// Today's date in the user's locale (QLocale::system()).
QString todayControlDateText();

}  // namespace dpu
