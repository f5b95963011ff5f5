/*
 * Checks question files and reports what is wrong by record and field. checkQuestionFile looks at
 * the size of the file, then hands each whole record to checkQuestionRecord and adds the text-fit
 * and picture checks, for which it calls the functions passed in. problemMessage turns a result
 * into a line for display. readRegularFile stands apart from these: it loads a file under a size
 * limit and words the reason when it cannot.
 */
#include "core/question_tool.h"
#include "core/platform.h"

#include "core/bounded_read.h"
#include "core/output_file.h"
#include "core/question_file.h"
#include "core/plural.h"
#include "core/question_text.h"
#include "core/theory_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace dpu {
namespace {

constexpr int FieldCount = QuestionFieldCount;
constexpr int RecordSize = static_cast<int>(QuestionRecordSize);

}  // namespace

// Adds only as much of the place as is known: nothing for record 0, the record number alone for a
// negative field, otherwise both. The negative case has to be caught before fieldName, which has
// no name for it.
QString problemMessage(const QuestionProblem& problem)
{
    if (problem.record == 0)
        return problem.text;
    if (problem.field < 0)
        return QStringLiteral("запис %1: %2").arg(QString::number(problem.record), problem.text);
    return QStringLiteral("запис %1, %2: %3").arg(QString::number(problem.record), fieldName(problem.field), problem.text);
}

QList<QuestionProblem> checkQuestionRecord(std::span<const char, QuestionRecordSize> bytes, int number)
{
    QList<QuestionProblem> problems;
    const auto problem = [&](int field, const QString& text) {
        problems << QuestionProblem{number, field, QuestionProblem::Kind::Error, text};
    };
    // Lengths are checked on the raw bytes because fromBytes cuts them: a stored 150 in a field of
    // 100 would come out as at most 100, and the damage would no longer be visible.
    for (int field = 0; field < FieldCount; ++field) {
        const int length = questionFieldLength(bytes, field);
        if (length > questionFieldCapacity(field))
            problem(field, QStringLiteral("довжина %1 більша за місткість поля %2").arg(length).arg(questionFieldCapacity(field)));
    }
    const TQuestionRecord r = TQuestionRecord::fromBytes(bytes);
    int marked = 0;
    // The marks are still in place here, as takeRightAnswerMark has not been run on this copy.
    // Counting all three matters, since that function stops at the first mark and would hide a
    // second one.
    for (int n = 1; n <= 3; ++n)
        if (r.answer(n).length > 0 && r.answer(n).chars[0] == RightAnswerMark)
            ++marked;
    if (marked != 1)
        problem(-1, QStringLiteral("правильною позначено %1, а має бути рівно одна (знак «!» на початку)")
                        .arg(countOf(marked, QStringLiteral("відповідь"), QStringLiteral("відповіді"),
                                     QStringLiteral("відповідей"))));
    // The question is one line on the screen and each answer one button:
    // the program shows a control character as a space.
    const QString texts[4] = {r.Question.text(), r.Answer1.text(), r.Answer2.text(), r.Answer3.text()};
    for (int field = 0; field < 4; ++field)
        if (hasControlCharacter(texts[field]))
            problem(field, QStringLiteral("«%1»: керівний символ у тексті (програма покаже замість нього пробіл)")
                               .arg(escapeValue(texts[field])));
    // An empty question or answer shows as a blank line or button: no test.
    if (texts[0].trimmed().isEmpty())
        problem(0, QStringLiteral("текст питання порожній"));
    for (int n = 1; n <= 3; ++n) {
        // One leading mark is taken off before the test, so an answer of just "!" or "! " counts
        // as empty, while "!!" does not.
        QString answer = texts[n];
        if (answer.startsWith(QChar(u'!')))
            answer.remove(0, 1);
        if (answer.trimmed().isEmpty())
            problem(n, QStringLiteral("текст відповіді порожній"));
    }
    const QString picture = r.PictureFile.text();
    // The tests form one chain, so a picture name gives at most one problem, the first that
    // applies.
    if (picture.isEmpty())
        problem(PictureFieldNumber, QStringLiteral("ім'я малюнка порожнє"));
    else if (hasControlCharacter(picture))
        problem(PictureFieldNumber, QStringLiteral("«%1»: керівний символ в імені малюнка").arg(escapeValue(picture)));
    else if (!isNameInsideCurrentFolder(picture))
        problem(PictureFieldNumber, QStringLiteral("«%1»: малюнок має лежати в теці програми (без «/» на початку і без «..»)").arg(picture));
    return problems;
}

QList<QuestionProblem> checkQuestionFile(QByteArrayView bytes, const QString& pictureFolder,
                                         const PictureLooker& lookPicture, const TextFitter& fitText)
{
    using Kind = QuestionProblem::Kind;
    QList<QuestionProblem> problems;
    // Rounds down, so a partial record at the end is not counted. With 1000 bytes and records of
    // 425, whole is 2 and the remainder is 150.
    const int whole = static_cast<int>(bytes.size() / RecordSize);
    // File-wide problems carry record 0 and field -1, which makes problemMessage show their text
    // without a place. Too few records is an error, while spare bytes or spare records below are
    // only notes.
    if (whole < QuestionCount)
        problems << QuestionProblem{0, -1, Kind::Error,
                                    QStringLiteral("у файлі %1, а тест читає %2 (файл має бути не менше %3 байтів)")
                                        .arg(countOf(whole, "цілий запис", "цілі записи", "цілих записів"),
                                             QString::number(QuestionCount), QString::number(QuestionCount * RecordSize))};
    if (bytes.size() % RecordSize != 0)
        problems << QuestionProblem{0, -1, Kind::Note,
                                    QStringLiteral("%1 наприкінці не складають цілого запису")
                                        .arg(countOf(static_cast<int>(bytes.size() % RecordSize), "останній байт",
                                                       "останні байти", "останніх байтів"))};
    if (whole > QuestionCount)
        problems << QuestionProblem{0, -1, Kind::Note,
                                    QStringLiteral("у файлі %1: тест бере лише перші %2")
                                        .arg(countOf(whole, "запис", "записи", "записів"), QString::number(QuestionCount))};
    // Goes through every whole record, including those past QuestionCount that the test does not
    // read, so errors there are reported as well.
    for (int i = 0; i < whole; ++i) {
        problems << checkQuestionRecord(questionRecordAt(bytes.constData(), i), i + 1);
        if (fitText) {
            TQuestionRecord shown = TQuestionRecord::fromBytes(questionRecordAt(bytes.constData(), i));
            // The mark is removed from this separate copy so that the texts are measured as the
            // pupil sees them, without the "!".
            takeRightAnswerMark(shown);
            // The numbers returned are used directly as field numbers, so they must follow the
            // same numbering: 0 for the question, 1 to 3 for the answers.
            for (int field : fitText(shown.Question.text(), {shown.answer(1).text(), shown.answer(2).text(), shown.answer(3).text()}))
                problems << QuestionProblem{i + 1, field, Kind::Error,
                                            QStringLiteral("не вміщується у вікні тесту: учень побачить текст обрізаним")};
        }
        const QString picture = TQuestionRecord::fromBytes(questionRecordAt(bytes.constData(), i)).PictureFile.text();
        if (!lookPicture || picture.isEmpty() || hasControlCharacter(picture) || !isNameInsideCurrentFolder(picture))
            continue;  // told above
        const PictureLook look = lookPicture(picture, pictureFolder);
        // When the picture could not be read its size tells nothing, so the size check is left
        // out.
        if (!look.problem.isEmpty()) {
            problems << QuestionProblem{i + 1, PictureFieldNumber, Kind::Error, look.problem};
            continue;
        }
        // The limits themselves still fit: the height is 286 - 40 = 246, so a 625 x 246 picture
        // passes and a 625 x 247 one gets a note. It stays a note because the picture can still be
        // shown, though not whole.
        if (look.size.width() > QuestionPictureMaxWidth || look.size.height() > QuestionPictureMaxHeight)
            problems << QuestionProblem{i + 1, PictureFieldNumber, Kind::Note,
                                        QStringLiteral("«%1» %2 x %3 не вміщується над питанням (до %4 x %5)")
                                            .arg(picture, QString::number(look.size.width()),
                                                 QString::number(look.size.height()),
                                                 QString::number(QuestionPictureMaxWidth),
                                                 QString::number(QuestionPictureMaxHeight))};
    }
    return problems;
}

// Drops the record, field and kind as separate values, so a caller that must tell errors from
// notes needs checkQuestionRecord instead.
QStringList recordProblems(std::span<const char, QuestionRecordSize> bytes, int number)
{
    QStringList problems;
    for (const QuestionProblem& p : checkQuestionRecord(bytes, number))
        problems << problemMessage(p);
    return problems;
}

// On success problem is left as it was, so callers must go by the returned value and not by
// whether the text is empty.
bool readRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString& problem)
{
    BoundedFile file;
    if (!file.open(path, maxSize)) {
        // The mode serves only the NotRegular case, where it tells a folder, a FIFO and a device
        // apart for the message.
        const unsigned mode = file.mode();
        switch (file.refusal()) {
        case BoundedFile::Refusal::BadName:
            problem = QStringLiteral("неправильне ім'я файлу");
            break;
        case BoundedFile::Refusal::NotRegular:
            problem = S_ISDIR(mode)    ? QStringLiteral("це тека, а не файл")
                      : S_ISFIFO(mode) ? QStringLiteral("це канал (FIFO), а не звичайний файл")
                      : S_ISCHR(mode) || S_ISBLK(mode) ? QStringLiteral("це пристрій, а не звичайний файл")
                                                       : QStringLiteral("це не звичайний файл");
            break;
        case BoundedFile::Refusal::TooLarge:
            problem = QStringLiteral("файл завеликий (понад %1 байтів)").arg(maxSize);
            break;
        // Refusals without a case of their own are explained by the system error number that the
        // file object kept.
        default:
            problem = output::systemErrorText(file.errorNumber());
        }
        return false;
    }
    if (!file.readAll(bytes)) {
        // errno is read straight after the failed call, because later library calls may overwrite
        // it.
        problem = output::systemErrorText(errno);
        return false;
    }
    return true;
}

}  // namespace dpu
