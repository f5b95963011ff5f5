#include "core/question_tool.h"

#include "core/question_file.h"
#include "core/question_text.h"
#include "core/theory_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace dpu {
namespace {

constexpr int FieldCount = 5;
constexpr int Capacities[FieldCount] = {100, 100, 100, 100, 20};
constexpr int Offsets[FieldCount] = {0, 101, 202, 303, 404};
constexpr int RecordSize = static_cast<int>(QuestionRecordSize);

std::span<const char, QuestionRecordSize> recordAt(QByteArrayView bytes, int index)
{
    return std::span<const char, QuestionRecordSize>(bytes.data() + qsizetype{index} * RecordSize, QuestionRecordSize);
}

class Tool {
public:
    Tool(const PictureLooker& lookPicture, std::FILE* out, std::FILE* err)
        : m_lookPicture{lookPicture}, m_out{out}, m_err{err}
    {
    }

    int usage();
    int build(const QString& textPath, const QString& outPath);
    int dump(const QString& path, const QString& outPath);
    int check(const QString& path);

private:
    void say(const QString& text) { std::fputs(qPrintable(text + u'\n'), m_err); }
    bool readAll(const QString& path, QByteArray& bytes);
    bool writeAll(const QString& path, const QByteArray& bytes);

    const PictureLooker& m_lookPicture;
    std::FILE* m_out;
    std::FILE* m_err;
};

int Tool::usage()
{
    say(QStringLiteral("Використання:\n"
                       "  dpu-questions build ТЕКСТ -o query.tst   зібрати файл питань із тексту UTF-8\n"
                       "  dpu-questions dump query.tst [-o ТЕКСТ]  вивести файл питань як текст\n"
                       "  dpu-questions check query.tst            перевірити файл питань"));
    return 2;
}

bool Tool::readAll(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("%1: не вдається відкрити: %2").arg(path, f.errorString()));
        return false;
    }
    bytes = f.readAll();
    return true;
}

bool Tool::writeAll(const QString& path, const QByteArray& bytes)
{
    // All or nothing: a failed build never leaves half a question file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        say(QStringLiteral("%1: не вдається записати: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

int Tool::build(const QString& textPath, const QString& outPath)
{
    QByteArray text;
    if (!readAll(textPath, text))
        return 2;
    const ParsedQuestions parsed = parseQuestionText(text, textPath);
    for (const QString& e : parsed.errors)
        say(e);
    if (!parsed.errors.isEmpty()) {
        say(QStringLiteral("%1 не записано").arg(outPath));
        return 1;
    }
    QByteArray out;
    for (const auto& r : parsed.records) {
        const auto b = r.toBytes();
        out.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    // What the test would trip over is told, but the text is built as written:
    // a dump and a build must give back any file, odd marks included.
    for (int i = 0; i < static_cast<int>(parsed.records.size()); ++i)
        for (const QuestionProblem& p : checkQuestionRecord(recordAt(out, i), i + 1))
            say(QStringLiteral("%1:%2: увага: %3").arg(textPath).arg(parsed.lines[i]).arg(problemMessage(p)));
    if (parsed.records.size() < QuestionCount)
        say(QStringLiteral("%1: увага: питань %2, а тест бере %3").arg(textPath).arg(parsed.records.size()).arg(QuestionCount));
    return writeAll(outPath, out) ? 0 : 2;
}

int Tool::dump(const QString& path, const QString& outPath)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    const int whole = static_cast<int>(bytes.size() / RecordSize);
    std::vector<TQuestionRecord> records;
    for (int i = 0; i < whole; ++i)
        records.push_back(TQuestionRecord::fromBytes(recordAt(bytes, i)));
    QStringList errors;
    const QString text = questionText(records, &errors);
    for (const QString& e : errors)
        say(path + QStringLiteral(": ") + e);
    if (!errors.isEmpty())
        return 1;
    const QByteArray utf8 = (QStringLiteral("# %1: записів %2\n\n").arg(QFileInfo(path).fileName()).arg(whole) + text).toUtf8();
    if (bytes.size() % RecordSize != 0)
        say(QStringLiteral("%1: увага: останні %2 байтів не складають цілого запису і пропущені")
                .arg(path)
                .arg(bytes.size() % RecordSize));
    if (outPath.isEmpty()) {
        std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), m_out);
        return std::fflush(m_out) == 0 ? 0 : 2;
    }
    return writeAll(outPath, utf8) ? 0 : 2;
}

int Tool::check(const QString& path)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    const QList<QuestionProblem> found = checkQuestionFile(bytes, QFileInfo(path).absolutePath(), m_lookPicture);
    int errors = 0;
    for (const QuestionProblem& p : found)
        if (p.kind == QuestionProblem::Kind::Note)
            say(QStringLiteral("%1: увага: %2").arg(path, problemMessage(p)));
    for (const QuestionProblem& p : found)
        if (p.kind == QuestionProblem::Kind::Error) {
            say(QStringLiteral("%1: %2").arg(path, problemMessage(p)));
            ++errors;
        }
    if (errors > 0) {
        say(QStringLiteral("%1: знайдено помилок: %2").arg(path).arg(errors));
        return 1;
    }
    std::fprintf(m_out, "%s: гаразд, записів %d\n", qPrintable(path), static_cast<int>(bytes.size() / RecordSize));
    return 0;
}

}  // namespace

QString problemMessage(const QuestionProblem& problem)
{
    if (problem.record == 0)
        return problem.text;
    if (problem.field < 0)
        return QStringLiteral("запис %1: %2").arg(problem.record).arg(problem.text);
    return QStringLiteral("запис %1, %2: %3").arg(QString::number(problem.record), fieldName(problem.field), problem.text);
}

QList<QuestionProblem> checkQuestionRecord(std::span<const char, QuestionRecordSize> bytes, int number)
{
    QList<QuestionProblem> problems;
    const auto problem = [&](int field, const QString& text) {
        problems << QuestionProblem{number, field, QuestionProblem::Kind::Error, text};
    };
    for (int field = 0; field < FieldCount; ++field) {
        const int length = static_cast<std::uint8_t>(bytes[Offsets[field]]);
        if (length > Capacities[field])
            problem(field, QStringLiteral("довжина %1 більша за місткість поля %2").arg(length).arg(Capacities[field]));
    }
    const TQuestionRecord r = TQuestionRecord::fromBytes(bytes);
    int marked = 0;
    for (int n = 1; n <= 3; ++n)
        if (r.answer(n).length > 0 && r.answer(n).chars[0] == RightAnswerMark)
            ++marked;
    if (marked != 1)
        problem(-1, QStringLiteral("правильною позначено %1 відповідей, а має бути рівно одна (знак «!» на початку)")
                        .arg(marked));
    const QString picture = r.PictureFile.text();
    if (picture.isEmpty())
        problem(4, QStringLiteral("ім'я малюнка порожнє"));
    else if (!isNameInsideCurrentFolder(picture))
        problem(4, QStringLiteral("«%1»: малюнок має лежати в теці програми (без «/» на початку і без «..»)").arg(picture));
    return problems;
}

QList<QuestionProblem> checkQuestionFile(QByteArrayView bytes, const QString& pictureFolder,
                                         const PictureLooker& lookPicture)
{
    using Kind = QuestionProblem::Kind;
    QList<QuestionProblem> problems;
    const int whole = static_cast<int>(bytes.size() / RecordSize);
    if (whole < QuestionCount)
        problems << QuestionProblem{0, -1, Kind::Error,
                                    QStringLiteral("цілих записів %1, а тест читає %2 (файл має бути не менше %3 байтів)")
                                        .arg(whole)
                                        .arg(QuestionCount)
                                        .arg(QuestionCount * RecordSize)};
    if (bytes.size() % RecordSize != 0)
        problems << QuestionProblem{0, -1, Kind::Note,
                                    QStringLiteral("останні %1 байтів не складають цілого запису").arg(bytes.size() % RecordSize)};
    if (whole > QuestionCount)
        problems << QuestionProblem{0, -1, Kind::Note,
                                    QStringLiteral("записів %1: тест бере лише перші %2").arg(whole).arg(QuestionCount)};
    for (int i = 0; i < whole; ++i) {
        problems << checkQuestionRecord(recordAt(bytes, i), i + 1);
        const QString picture = TQuestionRecord::fromBytes(recordAt(bytes, i)).PictureFile.text();
        if (!lookPicture || picture.isEmpty() || !isNameInsideCurrentFolder(picture))
            continue;  // told above
        const PictureLook look = lookPicture(picture, pictureFolder);
        if (!look.problem.isEmpty()) {
            problems << QuestionProblem{i + 1, 4, Kind::Error, look.problem};
            continue;
        }
        if (look.size.width() > QuestionPictureMaxWidth || look.size.height() > QuestionPictureMaxHeight)
            problems << QuestionProblem{i + 1, 4, Kind::Note,
                                        QStringLiteral("«%1» %2 x %3 не вміщується над питанням (до %4 x %5)")
                                            .arg(picture)
                                            .arg(look.size.width())
                                            .arg(look.size.height())
                                            .arg(QuestionPictureMaxWidth)
                                            .arg(QuestionPictureMaxHeight)};
    }
    return problems;
}

int runQuestionTool(const QStringList& arguments, const PictureLooker& lookPicture, std::FILE* out, std::FILE* err)
{
    Tool tool{lookPicture, out, err};
    QStringList args = arguments;
    if (args.isEmpty())
        return tool.usage();
    const QString command = args.takeFirst();
    QString output;
    const qsizetype o = args.indexOf(QStringLiteral("-o"));
    if (o >= 0) {
        if (o + 1 >= args.size())
            return tool.usage();
        output = args.at(o + 1);
        args.remove(o, 2);
    }
    if (args.size() != 1)
        return tool.usage();
    if (command == u"build" && !output.isEmpty())
        return tool.build(args[0], output);
    if (command == u"dump")
        return tool.dump(args[0], output);
    if (command == u"check" && output.isEmpty())
        return tool.check(args[0]);
    return tool.usage();
}

}  // namespace dpu
