/*
 * Carries out the three commands of the question tool. runQuestionTool sorts the arguments,
 * refuses unsuitable file names and hands over to a Tool, whose methods return the exit status: 0
 * for success, 1 for errors found in the questions, 2 for a wrong call or a failed read or write.
 * Building goes from text through parsed records to file bytes, which are written first and
 * checked afterwards; dumping goes the other way. Results leave through one output stream and
 * messages through a separate error stream, so a redirected result holds no messages.
 */
#include "question_cli.h"
#include "core/platform.h"

#include "core/question_file.h"
#include "core/output_file.h"
#include "core/plural.h"
#include "core/question_store.h"
#include "core/question_text.h"
#include "core/theory_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include <cerrno>

namespace dpu {
namespace {

constexpr int FieldCount = QuestionFieldCount;
// Signed, so that divisions and remainders with a byte array's signed size stay signed.
constexpr int RecordSize = static_cast<int>(QuestionRecordSize);

// One limit for the files read as input and for an existing output read to tell its kind.
constexpr qint64 MaxInputSize = QuestionInputLimit;

// A question file as the tool writes it: whole records, every length within
// its field. Anything else already there is not written over.
bool isQuestionFile(const QByteArray& bytes)
{
    // Zero bytes leave no remainder either, so without the separate test an empty file would pass
    // as a question file.
    if (bytes.isEmpty() || bytes.size() % RecordSize != 0)
        return false;
    // The size alone would let through any file that happens to be a multiple of the record size;
    // a stored length beyond its field's capacity gives such a file away.
    for (int i = 0; i < bytes.size() / RecordSize; ++i)
        for (int field = 0; field < FieldCount; ++field)
            if (questionFieldLength(questionRecordAt(bytes.constData(), i), field) > questionFieldCapacity(field))
                return false;
    return true;
}

// The counterpart of isQuestionFile for dump's output: the bytes must parse without a single error
// and give at least one record, so a file holding nothing but comments does not count as question
// text.
bool isQuestionText(const QByteArray& bytes)
{
    const ParsedQuestions parsed = parseQuestionText(bytes, QString());
    return parsed.errors.isEmpty() && !parsed.records.empty();
}

// Holds what the commands share and runs one of them. Each path through a command finishes m_out
// at most once, which is why build, having sent the file itself to standard output, gives its
// closing message through say and not through writeOut.
class Tool {
public:
    Tool(const PictureLooker& lookPicture, const TextFitter& fitText, int outFd, std::FILE* err)
        : m_lookPicture{lookPicture}, m_fitText{fitText}, m_out{outFd}, m_err{err}
    {
    }

    int usage();
    // Returns the status as well, so that a caller can refuse and leave in one statement.
    int refuse(const QString& text)
    {
        say(text);
        return 2;
    }
    int help();
    int build(const QString& textPath, const QString& outPath);
    int dump(const QString& path, const QString& outPath);
    int check(const QString& path);

private:
    void say(const QString& text) { std::fputs((text + u'\n').toUtf8().constData(), m_err); }
    bool readAll(const QString& path, QByteArray& bytes);
    bool readExisting(const QString& path, QByteArray& bytes);
    // Here ownKind decides whether a file already at the path may be replaced, and kindName names
    // that kind in the refusal.
    bool writeFile(const QString& path, const QStringList& inputs, const QByteArray& bytes,
                   bool (*ownKind)(const QByteArray&), const QString& kindName);
    bool writeOut(const QByteArray& bytes);
    int report(const QString& path, const QList<QuestionProblem>& found);

    // Both are references, not copies: the looker and the fitter must outlive the Tool. They do in
    // runQuestionTool, where the Tool is a local variable.
    const PictureLooker& m_lookPicture;
    const TextFitter& m_fitText;
    output::StreamOutput m_out;
    std::FILE* m_err;
};

const char* const Usage =
    "Використання:\n"
    "  dpu-questions build ТЕКСТ -o query.tst   зібрати файл питань із тексту UTF-8 і перевірити його\n"
    "                                           (-o - : на стандартний вивід)\n"
    "  dpu-questions dump query.tst [-o ТЕКСТ]  вивести файл питань як текст\n"
    "  dpu-questions check query.tst            перевірити файл питань\n"
    "  dpu-questions --help | --version\n";

int Tool::usage()
{
    // Trimmed because say adds its own line end.
    say(QString::fromUtf8(Usage).trimmed());
    say(QStringLiteral("Докладніше: dpu-questions --help"));
    return 2;
}

// The help states the fields' capacities and how many questions the test takes.
static_assert(QuestionRecordFields[0].capacity == 100 && QuestionRecordFields[1].capacity == 100
              && QuestionRecordFields[PictureFieldNumber].capacity == 20 && QuestionCount == 12);

int Tool::help()
{
    const QByteArray text = QByteArray(Usage) + QByteArray(
        "\n"
        "Текст питань (UTF-8): кожне питання — п'ять рядків у такому порядку:\n"
        "  питання: Який калібр автомата АК-74?\n"
        "  відповідь: 7,62 мм\n"
        "  відповідь: !5,45 мм\n"
        "  відповідь: 9 мм\n"
        "  малюнок: q02_caliber.bmp\n"
        "Знак «!» на початку відповіді позначає правильну (рівно одну на питання).\n"
        "Питання й відповіді — до 100 символів, ім'я малюнка — до 20; малюнок .bmp, .jpg\n"
        "або .jpeg лежить у теці файлу питань. Рядки з «#» на початку і порожні\n"
        "пропускаються. Тест бере перші 12 питань.\n"
        "Символи, яких не можна написати в рядку, пишуть так: \\n — розрив рядка,\n"
        "\\t — табуляція, \\xHH — інший керівний символ (HH — шістнадцятковий код),\n"
        "\\\\ — сама зворотна риска. Програма показує керівні символи пробілами.\n"
        "\n"
        "build не записує поверх файлу, який читає, і поверх наявного файлу, що не є\n"
        "файлом питань; dump -o — поверх файлу, що не є текстом питань.\n"
        "Стан виходу: 0 — усе гаразд, 1 — знайдено помилки, 2 — неправильний виклик\n"
        "або файл не вдається прочитати чи записати.\n");
    m_out.write(text);
    // The outcome is taken from finish, after the write, and decides the exit status.
    if (!m_out.finish()) {
        say(m_out.error());
        return 2;
    }
    return 0;
}

// Tells the reason for a failure itself, so callers only return 2.
bool Tool::readAll(const QString& path, QByteArray& bytes)
{
    QString problem;
    if (!readRegularFile(path, MaxInputSize, bytes, problem)) {
        say(QStringLiteral("%1: не вдається прочитати: %2").arg(path, problem));
        return false;
    }
    return true;
}

// An output that exists already, read to tell its kind; a missing one is empty.
bool Tool::readExisting(const QString& path, QByteArray& bytes)
{
    // The reason is dropped: to writeFile an unreadable file is simply one not shown to be of its
    // own kind.
    QString problem;
    return readRegularFile(path, MaxInputSize, bytes, problem);
}

bool Tool::writeFile(const QString& path, const QStringList& inputs, const QByteArray& bytes,
                     bool (*ownKind)(const QByteArray&), const QString& kindName)
{
    // The target is examined before anything is opened for writing. In the callback ownKind runs
    // only after a successful read, so it never judges bytes from a failed one.
    const QString refused = output::checkTarget(
        path, inputs,
        [&](const QString& existing) {
            QByteArray old;
            return readExisting(existing, old) && ownKind(old);
        },
        kindName);
    if (!refused.isEmpty()) {
        say(refused);
        return false;
    }
    // All or nothing: a failed write never leaves half a file.
    output::OutputFile f(path);
    // The order matters: commit is reached only when open and write have both succeeded.
    if (!f.open() || !f.write(bytes) || !f.commit()) {
        say(f.error());
        return false;
    }
    return true;
}

bool Tool::writeOut(const QByteArray& bytes)
{
    m_out.write(bytes);
    if (!m_out.finish()) {
        say(m_out.error());
        return false;
    }
    return true;
}

// Prints all notes before the errors but counts only the errors. With two notes and one error it
// prints three lines and returns 1; with notes alone it returns 0, and the file passes.
int Tool::report(const QString& path, const QList<QuestionProblem>& found)
{
    int errors = 0;
    for (const QuestionProblem& p : found)
        if (p.kind == QuestionProblem::Kind::Note)
            say(QStringLiteral("%1: увага: %2").arg(path, problemMessage(p)));
    for (const QuestionProblem& p : found)
        if (p.kind == QuestionProblem::Kind::Error) {
            say(QStringLiteral("%1: %2").arg(path, problemMessage(p)));
            ++errors;
        }
    return errors;
}

// Status 1 has two meanings here: the text did not parse and nothing was written, or the file was
// written but the check found errors in it.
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
    const QByteArray out = joinQuestionRecords(parsed.records);
    // The text is built as written: a dump and a build must give back any
    // file, odd marks included. What the test would trip over is then told
    // as check tells it, pictures looked up beside the file written.
    // "-": the file goes to standard output, the news to standard error, and
    // the pictures are looked up beside the text.
    const bool toStandardOutput = outPath == u"-";
    // Both branches are negated, so true means failure, already reported by the method called.
    if (toStandardOutput ? !writeOut(out)
                         : !writeFile(outPath, {textPath}, out, isQuestionFile, QStringLiteral("файл питань")))
        return 2;
    const QString outName = toStandardOutput ? QStringLiteral("стандартний вивід") : QFileInfo(outPath).fileName();
    const QString pictures = QFileInfo(toStandardOutput ? textPath : outPath).absolutePath();
    const int records = static_cast<int>(parsed.records.size());
    // Checks the bytes in memory, the same ones just written, without reading the file back.
    const int errors = report(outPath, checkQuestionFile(out, pictures, m_lookPicture, m_fitText));
    if (errors > 0) {
        say(QStringLiteral("%1 записано (%2), але для тесту він не годиться: %3")
                .arg(outPath, countOf(records, "питання", "питання", "питань"),
                     countOf(errors, "помилка", "помилки", "помилок")));
        return 1;
    }
    const QString done = QStringLiteral("записано %1 у %2").arg(countOf(records, "питання", "питання", "питань"), outName);
    if (toStandardOutput) {
        say(done);
        return 0;
    }
    // If this confirmation cannot be written the status is 2, although the question file is
    // already in place.
    return writeOut((done + u'\n').toUtf8()) ? 0 : 2;
}

int Tool::dump(const QString& path, const QString& outPath)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    // Integer division leaves out an incomplete record at the end: three records and five spare
    // bytes give 3 here and a remainder of 5 in the warning below.
    const int whole = static_cast<int>(bytes.size() / RecordSize);
    std::vector<TQuestionRecord> records;
    for (int i = 0; i < whole; ++i)
        records.push_back(TQuestionRecord::fromBytes(questionRecordAt(bytes.constData(), i)));
    const QString text = questionText(records, nullptr);
    // The heading starts with "#", which the text format skips, so the dump can be built again
    // unchanged.
    const QByteArray utf8 =
        (QStringLiteral("# %1: %2\n\n").arg(QFileInfo(path).fileName(), countOf(whole, "запис", "записи", "записів")) + text)
            .toUtf8();
    // Only a warning on the error stream: the whole records are still dumped and the exit status
    // is not affected.
    if (bytes.size() % RecordSize != 0)
        say(QStringLiteral("%1: увага: %2 наприкінці не складають цілого запису і пропущені")
                .arg(path, countOf(static_cast<int>(bytes.size() % RecordSize), "останній байт", "останні байти",
                                     "останніх байтів")));
    if (outPath.isEmpty() || outPath == u"-")
        return writeOut(utf8) ? 0 : 2;
    return writeFile(outPath, {path}, utf8, isQuestionText, QStringLiteral("текст питань")) ? 0 : 2;
}

int Tool::check(const QString& path)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    // Pictures are looked up in the folder of the question file, not in the current one.
    const int errors = report(path, checkQuestionFile(bytes, QFileInfo(path).absolutePath(), m_lookPicture, m_fitText));
    if (errors > 0) {
        say(QStringLiteral("%1: знайдено %2").arg(path, countOf(errors, "помилку", "помилки", "помилок")));
        return 1;
    }
    return writeOut(QStringLiteral("%1: гаразд, %2\n")
                        .arg(path, countOf(static_cast<int>(bytes.size() / RecordSize), "запис", "записи", "записів"))
                        .toUtf8())
               ? 0
               : 2;
}

}  // namespace


// For "build q.txt -o query.tst" the command is taken off first, then "-o" and its value, which
// leaves "q.txt" as the one argument allowed. The "-o" pair may stand before or after the input
// name, but not before the command.
int runQuestionTool(const QStringList& arguments, const PictureLooker& lookPicture, int outFd, std::FILE* err,
                    const TextFitter& fitText)
{
    Tool tool{lookPicture, fitText, outFd, err};
    QStringList args = arguments;
    if (args.isEmpty())
        return tool.usage();
    // Comes before all other tests, so a help option works even in an otherwise incomplete call.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")))
        return tool.help();
    const QString command = args.takeFirst();
    QString output;
    const qsizetype o = args.indexOf(QStringLiteral("-o"));
    // Only the first "-o" is taken out. A second one stays among the arguments, makes them more
    // than one and so ends in the usage message.
    if (o >= 0) {
        if (o + 1 >= args.size())
            return tool.usage();
        output = args.at(o + 1);
        args.remove(o, 2);
    }
    if (args.size() != 1)
        return tool.usage();
    // A slip such as "-o --check" or "dump --check" names no file: it would
    // make one called so. "-" alone is standard output.
    for (const QString& value : {output, args[0]})
        if (value.startsWith(u'-') && value != u"-")
            return tool.refuse(QStringLiteral("«%1» схоже на параметр, а не на ім'я файлу (файл, чиє ім'я "
                                              "починається з «-», пишіть як ./%1)")
                                   .arg(value));
    // A lone "-" passes the loop above because it is valid as an output; as an input it is refused
    // here.
    if (args[0] == u"-")
        return tool.refuse(QStringLiteral("читати зі стандартного вводу програма не вміє: назвіть файл"));
    // Each output has its kind's name: the question file ends in .tst, the
    // text does not, so neither lands where the other is looked for.
    const bool tstName = QFileInfo(output).suffix().compare(QStringLiteral("tst"), Qt::CaseInsensitive) == 0;
    // A missing output is let through here, since the dispatch below answers it with the usage
    // message.
    if (command == u"build" && !output.isEmpty() && output != u"-" && !tstName)
        return tool.refuse(QStringLiteral("%1: файл питань має закінчуватися на .tst (напр. query.tst)").arg(output));
    if (command == u"dump" && !output.isEmpty() && output != u"-" && tstName)
        return tool.refuse(
            QStringLiteral("%1: текст питань не записується у файл .tst, де програма шукає файл питань").arg(output));
    if (command == u"build" && !output.isEmpty())
        return tool.build(args[0], output);
    // Unlike build, dump may go without "-o": an empty output means standard output.
    if (command == u"dump")
        return tool.dump(args[0], output);
    if (command == u"check" && output.isEmpty())
        return tool.check(args[0]);
    // Reached by an unknown command, by build without "-o" and by check with one.
    return tool.usage();
}

}  // namespace dpu
