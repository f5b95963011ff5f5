#include "core/question_text.h"

#include "core/question_tool.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace dpu {
namespace {

const QString QuestionKey = QStringLiteral("питання");
const QString AnswerKey = QStringLiteral("відповідь");
const QString PictureKey = QStringLiteral("малюнок");

constexpr int FieldCount = 5;
constexpr int Capacities[FieldCount] = {100, 100, 100, 100, 20};

QString keyOf(int field)
{
    return field == 0 ? QuestionKey : field == 4 ? PictureKey : AnswerKey;
}

// Windows-1251 bytes of text, or the first character the code page lacks.
bool encode(const QString& text, QByteArray& bytes, QString& missing)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one{"windows-1251", QStringConverter::Flag::Stateless};
        const QByteArray b = one.encode(QStringView(text).mid(i, n));
        if (one.hasError() || b.size() != 1 || b[0] == Cp1251Substitute) {
            missing = text.mid(i, n);
            return false;
        }
        bytes += b;
        i += n;
    }
    return true;
}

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

}  // namespace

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
    const QList<QByteArray> lines = data.split('\n');

    int field = 0;  // the field the next value line fills
    TQuestionRecord record{};
    int recordLine = 0;
    const auto error = [&](int line, const QString& text) {
        out.errors << QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(text);
    };
    const auto where = [&](int f) {
        return QStringLiteral("питання %1, %2").arg(out.records.size() + 1).arg(fieldName(f));
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
        const QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            error(lineNumber, QStringLiteral("рядок не в кодуванні UTF-8"));
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed().toLower();
        if (key != QuestionKey && key != AnswerKey && key != PictureKey) {
            error(lineNumber, QStringLiteral("незрозумілий рядок: очікується «%1: …»").arg(keyOf(field)));
            continue;
        }
        if (key != keyOf(field)) {
            error(lineNumber, QStringLiteral("очікується «%1: …», а не «%2: …» (кожне питання: питання, три "
                                             "відповіді, малюнок)")
                                  .arg(keyOf(field), key));
            // Start afresh at a question line so one slip gives one message.
            if (key != QuestionKey)
                continue;
            field = 0;
        }
        QString value = line.mid(colon + 1);
        if (value.startsWith(u' '))
            value.remove(0, 1);

        if (field == 0) {
            record = TQuestionRecord{};
            recordLine = lineNumber;
        }
        QByteArray bytes;
        QString missing;
        if (!encode(value, bytes, missing)) {
            error(lineNumber, QStringLiteral("%1: символу «%2» (U+%3) немає в кодуванні Windows-1251")
                                  .arg(where(field), missing)
                                  .arg(missing.at(0).isHighSurrogate() ? QChar::surrogateToUcs4(missing[0], missing[1])
                                                                       : missing.at(0).unicode(),
                                       4, 16, QChar(u'0')));
        } else if (bytes.size() > Capacities[field]) {
            error(lineNumber, QStringLiteral("%1: %2 символів, а вміщується не більше %3")
                                  .arg(where(field))
                                  .arg(bytes.size())
                                  .arg(Capacities[field]));
        } else {
            storeField(record, field, bytes);
        }
        if (++field == FieldCount) {
            out.records.push_back(record);
            out.lines.push_back(recordLine);
            field = 0;
        }
    }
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
            const QString value = fieldValue(r, field);
            if (value.contains(u'\n') || value.contains(u'\r')) {
                if (errors)
                    *errors << QStringLiteral("запис %1, %2: у тексті є розрив рядка").arg(number).arg(fieldName(field));
                continue;
            }
            text += keyOf(field) + QStringLiteral(": ") + value + u'\n';
        }
    }
    if (errors && !errors->isEmpty())
        return {};
    return text;
}

QStringList recordProblems(std::span<const char, QuestionRecordSize> bytes, int number)
{
    QStringList problems;
    for (const QuestionProblem& p : checkQuestionRecord(bytes, number))
        problems << problemMessage(p);
    return problems;
}

}  // namespace dpu
