/*
 * Converts between the editable UTF-8 text and question records. Parsing first checks the encoding
 * of the whole input, then walks the lines with a counter that says which of the five fields comes
 * next; each value passes through unescape, encode and a length check before storeField puts it
 * into the record. Errors are collected rather than ending the walk, except for wrong encoding,
 * which returns at once. Writing goes the other way through fieldValue and escapeValue, so the
 * escapes of the two directions must stay matched.
 */
#include "core/question_text.h"

#include "core/plural.h"

#include <QStringDecoder>

#include <cstdlib>

namespace dpu {
namespace {

const QString QuestionKey = QStringLiteral("питання");
const QString AnswerKey = QStringLiteral("відповідь");
const QString PictureKey = QStringLiteral("малюнок");

constexpr int FieldCount = QuestionFieldCount;

int capacityOf(int field)
{
    return static_cast<int>(QuestionRecordFields[static_cast<std::size_t>(field)].capacity);
}

// The three answers share one key, so a line's place in the block, not its key, decides which
// answer it fills.
QString keyOf(int field)
{
    return field == 0 ? QuestionKey : field == PictureFieldNumber ? PictureKey : AnswerKey;
}

// Windows-1251 bytes of text, or the first character the code page lacks.
bool encode(const QString& text, QByteArray& bytes, QString& missing)
{
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so that the error can name it whole instead
        // of showing half of it.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray b = toCp1251(QStringView(text).mid(i, n));
        // A character is accepted only if it becomes exactly one byte other than the substitute;
        // this keeps the byte count equal to the character count that the length message reports.
        if (b.size() != 1 || b[0] == Cp1251Substitute) {
            missing = text.mid(i, n);
            return false;
        }
        bytes += b;
        i += n;
    }
    return true;
}

// Makes no length check of its own: the caller must have made sure that bytes holds at most N
// bytes, or the copy runs past chars. parseQuestionText compares with capacityOf first.
template <std::size_t N>
void store(ShortString<N>& field, const QByteArray& bytes)
{
    std::copy_n(bytes.constData(), bytes.size(), field.chars.begin());
    field.length = static_cast<std::uint8_t>(bytes.size());
}

void storeField(TQuestionRecord& r, int field, const QByteArray& bytes)
{
    switch (field) {
    case 0: store(r.Question, bytes); break;
    case 1: store(r.Answer1, bytes); break;
    case 2: store(r.Answer2, bytes); break;
    case 3: store(r.Answer3, bytes); break;
    default: store(r.PictureFile, bytes); break;
    }
}

QString fieldValue(const TQuestionRecord& r, int field)
{
    switch (field) {
    case 0: return r.Question.text();
    case 1: return r.Answer1.text();
    case 2: return r.Answer2.text();
    case 3: return r.Answer3.text();
    default: return r.PictureFile.text();
    }
}

// The value of a text line with its escapes resolved; false with why when an
// escape is not one the text knows.
bool unescape(const QString& raw, QString& value, QString& why)
{
    value.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            value += raw[i];
            continue;
        }
        // A backslash at the very end gets a null character here, which matches no escape and so
        // ends in the error below.
        const QChar next = i + 1 < raw.size() ? raw[i + 1] : QChar();
        if (next == u'\\' || next == u'n' || next == u'r' || next == u't') {
            value += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next == u't' ? QChar(u'\t') : next;
            ++i;
            continue;
        }
        // Both hex digits must be present. For "\x1F" at i = 0 the size is 4, so 3 < 4 holds, the
        // code is 31, and i moves on by 3 with the loop adding the last step.
        if (next == u'x' && i + 3 < raw.size()) {
            bool ok = false;
            const int code = raw.mid(i + 2, 2).toInt(&ok, 16);
            // Zero is refused because a NUL would end the field when the record is read back.
            // Printable codes such as \x41 are refused too: this form is for control characters
            // alone.
            if (ok && raw.mid(i + 2, 2).size() == 2 && code > 0 && (code < 0x20 || code == 0x7f)) {
                value += QChar(code);
                i += 3;
                continue;
            }
        }
        why = QStringLiteral("незрозуміле «%1»: зворотну риску пишуть як \\\\, керівні символи — як \\n, \\t або "
                             "\\xHH (01–1F, 7F)")
                  .arg(raw.mid(i, next == u'x' ? 4 : 2));
        return false;
    }
    return true;
}

}  // namespace

QString escapeValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // The backslash is escaped as well, otherwise a value that holds a backslash followed by n
        // would come back as a line break. For the hex form, code 31 gives "\x1f", toUpper makes
        // it "\X1F", and the replace restores the small x that unescape expects.
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
        else
            out += c;
    }
    return out;
}

bool hasControlCharacter(const QString& value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString fieldName(int field)
{
    return field >= 1 && field <= 3 ? AnswerKey + u' ' + QString::number(field) : keyOf(field);
}

ParsedQuestions parseQuestionText(const QByteArray& utf8, const QString& fileName)
{
    ParsedQuestions out;
    QByteArray data = utf8;
    if (data.startsWith("\xEF\xBB\xBF"))  // the mark some editors put first
        data.remove(0, 3);
    // Text that ends in a line break yields one more, empty, element, which the loop below skips
    // as a blank line.
    const QList<QByteArray> lines = data.split('\n');

    int field = 0;  // the field the next value line fills
    TQuestionRecord record{};
    int recordLine = 0;
    const auto error = [&](int line, const QString& text) {
        out.errors << QStringLiteral("%1:%2: %3").arg(fileName, QString::number(line), text);
    };
    // The current record is not in out.records yet, hence the + 1.
    const auto where = [&](int f) {
        return QStringLiteral("питання %1, %2").arg(QString::number(out.records.size() + 1), fieldName(f));
    };

    // A text in another code page fails on nearly every line: one message
    // with the first such line and the cure, and nothing else.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A new stateless decoder for each line reports a sequence cut off at the line's end as an
        // error, and keeps one line's error from counting against the next.
        QStringDecoder decoder{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
        const QString decoded = decoder.decode(lines[i]);  // converts only when taken as a string
        if (decoder.hasError()) {
            error(static_cast<int>(i) + 1,
                  QStringLiteral("текст не в кодуванні UTF-8; збережіть файл у кодуванні UTF-8"));
            return out;
        }
    }

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Only the first colon separates, so a value may contain colons itself.
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed().toLower();
        if (key != QuestionKey && key != AnswerKey && key != PictureKey) {
            // The key is already in lower case, so replacing the small Latin letter is enough.
            // This only picks a clearer message; the line is refused either way.
            QString withCyrillic = key;
            withCyrillic.replace(u'i', u'і');
            if (withCyrillic == QuestionKey || withCyrillic == AnswerKey || withCyrillic == PictureKey)
                error(lineNumber, QStringLiteral("незрозумілий рядок: у «%1» латинська літера «i» замість "
                                                 "української «і»; очікується «%2: …»")
                                      .arg(key, keyOf(field)));
            else
                error(lineNumber, QStringLiteral("незрозумілий рядок: очікується «%1: …»").arg(keyOf(field)));
            // The expected field stays the same, so a corrected line may still follow in its
            // place.
            continue;
        }
        if (key != keyOf(field)) {
            error(lineNumber, QStringLiteral("очікується «%1: …», а не «%2: …» (кожне питання: питання, три "
                                             "відповіді, малюнок)")
                                  .arg(keyOf(field), key));
            // Start afresh at a question line so one slip gives one message.
            if (key != QuestionKey)
                continue;
            // The unfinished record is dropped: it was never added to out.records, and the
            // question line now starts a fresh one.
            field = 0;
        }
        QString written = line.mid(colon + 1);
        if (written.startsWith(u' '))
            written.remove(0, 1);
        QString value;
        QString why;
        if (!unescape(written, value, why)) {
            error(lineNumber, QStringLiteral("%1: %2").arg(where(field), why));
            // The text as written stands in for the value, so that the encoding and length checks
            // can still report further errors on this line.
            value = written;
        }

        if (field == 0) {
            // Starting from an empty record keeps fields of the previous question from showing
            // through where a value is refused.
            record = TQuestionRecord{};
            recordLine = lineNumber;
        }
        QByteArray bytes;
        QString missing;
        if (!encode(value, bytes, missing)) {
            const uint code = missing.at(0).isHighSurrogate() ? QChar::surrogateToUcs4(missing[0], missing[1])
                                                              : missing.at(0).unicode();
            error(lineNumber, QStringLiteral("%1: символу «%2» (U+%3) немає в кодуванні Windows-1251")
                                  .arg(where(field), missing, QStringLiteral("%1").arg(code, 4, 16, QChar(u'0'))));
        } else if (bytes.size() > capacityOf(field)) {
            error(lineNumber, QStringLiteral("%1: %2, а вміщується не більше %3")
                                  .arg(where(field),
                                       countOf(static_cast<int>(bytes.size()), QStringLiteral("символ"),
                                               QStringLiteral("символи"), QStringLiteral("символів")),
                                       QString::number(capacityOf(field))));
        } else {
            // Reached only when the value has been encoded in full and fits, which store relies
            // on.
            storeField(record, field, bytes);
        }
        // The counter advances even when the value was refused, so the following lines are still
        // matched to their own fields. Such a record is added without that value, and only the
        // entry in errors tells.
        if (++field == FieldCount) {
            out.records.push_back(record);
            out.lines.push_back(recordLine);
            field = 0;
        }
    }
    // The input ended inside a block; that last record is reported here and not added.
    if (field != 0)
        error(static_cast<int>(lines.size()),
              QStringLiteral("питання %1 не закінчене: бракує «%2: …»").arg(out.records.size() + 1).arg(keyOf(field)));
    return out;
}

QString questionText(std::span<const TQuestionRecord> records, QStringList* errors)
{
    QString text;
    int number = 0;
    for (const TQuestionRecord& r : records) {
        ++number;
        if (number > 1)
            text += u'\n';
        for (int field = 0; field < FieldCount; ++field) {
            // The space written after the colon is the one the parser removes, so a value with its
            // own leading space keeps it: " 9" is written with two spaces and read back as " 9".
            text += keyOf(field) + QStringLiteral(": ") + escapeValue(fieldValue(r, field)) + u'\n';
        }
    }
    // Nothing is written through errors, so a null pointer does no harm here.
    Q_UNUSED(errors);
    return text;
}

}  // namespace dpu
