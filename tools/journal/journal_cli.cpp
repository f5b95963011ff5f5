/*
 * Turns results logs into a table, CSV, JSON, a summary, question statistics, attempt times or an
 * HTML page. The arguments are parsed into one set of options, the class folder or a default log
 * supplies files where none are named, and a shared reading pass streams the matching records to
 * the chosen output while the details logs fill collectors beside it. Output goes through one
 * function that falls silent after the first failure. Problems gather during the run and become
 * the error text at its end; the exit code is 1 after problems or failed output, 2 for refused
 * arguments or a refused page file.
 */
#include "journal_cli.h"

#include "journal/journal_stats.h"

#include "core/class_folder.h"
#include "core/class_list.h"
#include "core/class_setting.h"
#include "core/journal.h"
#include "journal/journal_format.h"
#include "core/output_file.h"
#include "core/question_file.h"
#include "toolkit/question_picture_look.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

namespace dpu::journal {

namespace {

const QString ProgramName = QStringLiteral("dpu-journal");

// Standard output goes out in pieces of this size.
constexpr qsizetype OutputPiece = 64 * 1024;

// The summary and the printed register hold one row per trainee: beyond
// this many (a log of ever new names) the rest is left out, and said so.
constexpr qsizetype SummaryPupilsBound = 10000;

// The form of the records, the summary and the statistics alike. The HTML page is not one of
// these: it is chosen by Options::htmlFile, which runJournal tests before the form.
enum class Output { Table, Csv, Json };

struct Options {
    Output output{Output::Table};
    // Tells an explicit --csv or --json from the default table. parse needs this to reject two
    // different forms and to refuse either of them beside --html.
    bool outputGiven{false};
    bool summary{false};
    bool questions{false};
    bool times{false};
    std::optional<QString> htmlFile;
    Filter filter;
    SlashOrder slashOrder{SlashOrder::Auto};
    // The order matters: files are read, and their records written, in this order. runJournal
    // appends the class's files after those named by the user.
    QStringList files;
    // Set by --class or, when no file is named, from the machine's setting. Once set, it also
    // gives the CSV its source column.
    std::optional<QString> classFolder;
    bool help{false};
    bool version{false};
};

// Thrown while the arguments are parsed and caught in runJournal, which turns the message into the
// error text and exit code 2 before any file is read.
struct ArgumentError {
    QString message;
};

// The filters in words, for the page's heading.
QString describe(const Filter& f)
{
    // A filter with nothing set gives an empty string. Values of one kind are joined by commas and
    // the kinds by semicolons: groups А and Б from 1 December 2026 read «група А, Б; з
    // 01.12.2026».
    QStringList parts;
    if (!f.groups.isEmpty())
        parts << QStringLiteral("група %1").arg(f.groups.join(QStringLiteral(", ")));
    if (!f.trainees.isEmpty())
        parts << QStringLiteral("учень «%1»").arg(f.trainees.join(QStringLiteral("», «")));
    if (!f.kinds.isEmpty()) {
        QStringList kinds;
        for (Kind k : f.kinds)
            kinds << (k == Kind::Theory ? QStringLiteral("теорія")
                                        : k == Kind::Disassembly ? QStringLiteral("розбирання") : QStringLiteral("збирання"));
        parts << QStringLiteral("вид %1").arg(kinds.join(QStringLiteral(", ")));
    }
    // --date sets both ends to the same day, so it appears here as from that day and to that day.
    if (f.from)
        parts << QStringLiteral("з %1").arg(f.from->toString(QStringLiteral("dd.MM.yyyy")));
    if (f.to)
        parts << QStringLiteral("по %1").arg(f.to->toString(QStringLiteral("dd.MM.yyyy")));
    return parts.join(QStringLiteral("; "));
}

// Throws instead of returning an invalid date, so the filter's two ends hold parsed dates or
// nothing. The option's name is needed for the message alone.
QDate dateArgument(const QString& option, const QString& value)
{
    const std::optional<QDate> d = parseFilterDate(value);
    if (!d)
        throw ArgumentError{QStringLiteral("%1: не дата: «%2» (потрібно РРРР-ММ-ДД або ДД.ММ.РРРР)").arg(option, value)};
    return *d;
}

// Walks the arguments by index, because an option's value may be the argument after it. Options
// and files may be mixed. Repeated --group, --trainee and --kind add up, while for --from, --to,
// --html and --class the last one wins. The first mistake throws, so --help beside an unknown
// option is still an error. Checks on combinations wait until the loop has seen everything.
Options parse(const QStringList& arguments)
{
    Options o;
    bool optionsEnd = false;
    // Repeating the same form is allowed: --csv --csv passes, --csv --json throws.
    auto setOutput = [&](Output output) {
        if (o.outputGiven && o.output != output)
            throw ArgumentError{QStringLiteral("--csv і --json разом не можна")};
        o.output = output;
        o.outputGiven = true;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // A lone "-" counts as a file name, and so does everything after "--", which is how a file
        // whose name begins with a dash can be given.
        if (optionsEnd || !arg.startsWith(u'-') || arg == u"-") {
            o.files << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnd = true;
            continue;
        }
        std::optional<QString> inlineValue;
        if (arg.startsWith(u"--")) {
            const qsizetype eq = arg.indexOf(u'=');
            // "--group=Б-11" becomes the option "--group" and the value "Б-11". The split is at
            // the first "=", so the value may hold more of them. "--group=" gives an empty value,
            // which is not the same as none: the next argument is then left alone.
            if (eq > 0) {
                inlineValue = arg.mid(eq + 1);
                arg.truncate(eq);
            }
        }
        // Takes the next argument whatever it looks like, so "--group --csv" asks for a group
        // called "--csv". It moves the loop's index past that argument, so each option must call
        // it just once: a second call would swallow another argument.
        auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw ArgumentError{QStringLiteral("%1: бракує значення").arg(arg)};
            return arguments[++i];
        };
        // Makes "--csv=x" an error, where the x would otherwise be dropped without a word.
        auto noValue = [&]() {
            if (inlineValue)
                throw ArgumentError{QStringLiteral("%1: значення не потрібне").arg(arg)};
        };

        if (arg == u"--help" || arg == u"-h") {
            noValue();
            o.help = true;
        } else if (arg == u"--version") {
            noValue();
            o.version = true;
        } else if (arg == u"--csv") {
            noValue();
            setOutput(Output::Csv);
        } else if (arg == u"--json") {
            noValue();
            setOutput(Output::Json);
        } else if (arg == u"--summary") {
            noValue();
            o.summary = true;
        } else if (arg == u"--questions") {
            noValue();
            o.questions = true;
        } else if (arg == u"--times") {
            noValue();
            o.times = true;
        } else if (arg == u"--html") {
            o.htmlFile = value();
            if (o.htmlFile->isEmpty())
                throw ArgumentError{QStringLiteral("--html: порожня назва файлу")};
            // "--html --csv log.bn", "--html -- log.bn": a slip, not a page
            // to be named so. "-" alone is standard output.
            if (o.htmlFile->startsWith(u'-') && *o.htmlFile != u"-")
                throw ArgumentError{QStringLiteral("--html: «%1» схоже на параметр, а не на ім'я файлу (файл, чиє ім'я "
                                                   "починається з «-», пишіть як ./%1)")
                                        .arg(*o.htmlFile)};
        } else if (arg == u"--class") {
            o.classFolder = value();
            if (o.classFolder->isEmpty())
                throw ArgumentError{QStringLiteral("--class: порожня назва теки")};
        } else if (arg == u"--group") {
            o.filter.groups << value();
        } else if (arg == u"--trainee") {
            o.filter.trainees << value();
        } else if (arg == u"--kind") {
            const QString v = value();
            const std::optional<Kind> k = kindFromName(v);
            if (!k)
                throw ArgumentError{
                    QStringLiteral("--kind: невідомий вид «%1» (теорія, розбирання, збирання)").arg(v)};
            o.filter.kinds << *k;
        } else if (arg == u"--from") {
            o.filter.from = dateArgument(arg, value());
        } else if (arg == u"--to") {
            o.filter.to = dateArgument(arg, value());
        } else if (arg == u"--date") {
            o.filter.from = o.filter.to = dateArgument(arg, value());
        } else if (arg == u"--dates") {
            // Governs slashed dates in the logs. The dates of --from, --to and --date are parsed
            // by dateArgument, which is not given this order.
            const QString v = value();
            if (v == u"dmy")
                o.slashOrder = SlashOrder::DayFirst;
            else if (v == u"mdy")
                o.slashOrder = SlashOrder::MonthFirst;
            else
                throw ArgumentError{QStringLiteral("--dates: dmy або mdy, а не «%1»").arg(v)};
        } else {
            throw ArgumentError{QStringLiteral("невідомий параметр: %1").arg(arg)};
        }
    }
    // --summary and --html share one place in the count, as both are made from the same summary
    // rows: --summary --html counts 1 and passes, with the page winning in runJournal, while
    // --times --summary counts 2 and throws.
    if (int(o.questions) + int(o.times) + int(o.summary || o.htmlFile) > 1)
        throw ArgumentError{QStringLiteral("--questions, --times і --summary чи --html разом не можна")};
    if (o.htmlFile && o.outputGiven)
        throw ArgumentError{QStringLiteral("--html не поєднується з --csv чи --json")};
    // Equal dates pass and mean a single day, which is what --date sets.
    if (o.filter.from && o.filter.to && *o.filter.from > *o.filter.to)
        throw ArgumentError{QStringLiteral("--from пізніше за --to")};
    return o;
}

// The log of the current folder, else the one of this user's working folder,
// where the launcher starts the program.
QString defaultResultsFile()
{
    const QString here = QLatin1String(ResultsFileName);
    if (QFileInfo::exists(here))
        return here;
    const QString own = ownWorkingFolder() + u'/' + here;
    // With neither log present the current folder's name is returned, not an empty one, so
    // runJournal has a file to try.
    return QFileInfo::exists(own) ? own : here;
}

// classSourceOf for the files of a class: what depends on the folder (its
// absolute path, a look at its parent) is worked out once a folder, the
// files coming folder by folder.
class SourceNames {
public:
    // An empty answer means the file belongs to no class. Names without a slash or with a
    // backslash go straight to classSourceOf; the others reuse the part worked out for their
    // folder, so files sorted by folder cost one look each time the folder changes.
    QString of(const QString& file)
    {
        const qsizetype slash = file.lastIndexOf(u'/');
        if (slash < 0 || file.contains(u'\\'))
            return classSourceOf(file);
        const QStringView folder = QStringView{file}.left(slash + 1);
        // m_folder starts empty while folder holds at least its slash, so the first file to get
        // here works out m_trainee. The view points into file and is copied with toString to
        // outlive this call.
        if (folder != m_folder) {
            m_folder = folder.toString();
            // The source of a file "x.bn" in that folder, less its "x".
            m_trainee = classSourceOf(m_folder + u'x' + QLatin1String(ClassResultsSuffix)).mid(1);
        }
        const QString name = file.mid(slash + 1);
        // An empty answer from classSourceOf stays empty through mid(1), which is how a folder
        // outside any class is remembered.
        if (m_trainee.isEmpty() || !name.endsWith(QLatin1String(ClassResultsSuffix)))
            return {};
        // With m_trainee "-u1", the file "pc.7.bn" gives "pc.7-u1": completeBaseName drops just
        // the last suffix, so dots within the name survive.
        return QFileInfo{name}.completeBaseName() + m_trainee;
    }

private:
    QString m_folder;
    QString m_trainee;  // "-" and the trainee's folder, or empty when it is no class's
};

// A negative offset marks a problem with no place in bytes, such as an unreadable setting or a
// refused question file; runJournal uses -1 for these. Others name the byte where the damage
// begins.
QString problemLine(const Problem& p)
{
    if (p.offset < 0)
        return QStringLiteral("%1: %2: %3\n").arg(ProgramName, p.file, p.message);
    return QStringLiteral("%1: %2: зсув %3: %4\n").arg(ProgramName, p.file, QString::number(p.offset), p.message);
}

}  // namespace

// The help states the levels, the highest score and the record's size.
static_assert(LevelFloors == std::array<int, ScoreLevelCount>{0, 4, 7, 10} && MaxScore == 12
              && ResultRecordSize == 95);

// The assertion above stops the build when the levels, the top score or the record size change.
// The rest of the text has no such check: option names, exit codes and accepted combinations must
// be kept in step with parse and runJournal by hand.
QString helpText()
{
    return QStringLiteral(R"(Використання: dpu-journal [--csv | --json] [--summary | --questions | --times] [відбір] [ФАЙЛ...]
              dpu-journal --html СТОРІНКА.html [відбір] [ФАЙЛ...]

Читає файли результатів програми «Допризовна підготовка» (bonuses.bn) —
один або кілька, наприклад з кількох комп'ютерів класу, — і виводить їхні
записи: ім'я, групу, дату, вид контролю, бал і рівень. Без ФАЙЛу читає
bonuses.bn з поточної теки, а коли його там немає — з робочої теки програми
цього користувача ($XDG_DATA_HOME/dpu або ~/.local/share/dpu). Записи йдуть
у порядку файлів, як їх названо, а в кожному файлі — у порядку запису.

Клас на спільній теці. Коли в налаштуваннях цього комп'ютера
(/etc/dpu/dpu.conf) вказано теку класу (class_folder = ...), без ФАЙЛу
читаються всі файли результатів класу: кожен — один комп'ютер і один
обліковий запис; звідки запис, показано в таблиці й CSV (стовпець «Звідки»)
і в JSON (поле source). Підсумок і сторінка поєднують записи учня з усіх
комп'ютерів за ім'ям і групою. Коли список групи в теці класу
(class-lists/<група>.txt) називає обліковий запис учня («Петренко Іван
@petrenko»), запис з його іменем з чужого облікового запису позначено й не
враховано.
  --class ТЕКА    прочитати всі файли результатів класу в ТЕЦІ

Вигляд:
  (типово)        таблиця в UTF-8
  --csv           CSV для електронної таблиці: UTF-8 з BOM, рядки CRLF, лапки
                  за RFC 4180, тож LibreOffice і Excel відкривають його з
                  кирилицею
  --json          JSON (UTF-8): записи з файлом і зсувом кожного та перелік
                  пропущених пошкоджених даних
  --summary       підсумок: рядок на кожного учня кожної групи з останнім
                  балом кожного виду (теорія, розбирання, збирання), його
                  рівнем, найкращим балом і кількістю спроб. Останній — за
                  датою запису; між записами одного дня — за часом початку
                  спроби з файлу подробиць (.details), де він є, інакше за
                  порядком файлів; запис з датою, яку не вдалося прочитати,
                  рахується раніше за всі записи з датою.
                  Ім'я та групу порівнюють без різниці великих і малих літер
                  і зайвих пробілів. Записи іншого виду не враховуються.
  --questions     статистика питань теорії з файлу подробиць: рядок на кожне
                  питання — скільки разів задано, відповіли правильно,
                  неправильно, залишили без відповіді; найважчі першими
  --times         тривалість кожної спроби (і кожного етапу практичного
                  контролю) з часом початку, по учнях і видах контролю
  --html ФАЙЛ     записати у ФАЙЛ сторінку для класного журналу: по групах
                  останній бал кожного учня з кожного виду контролю з рівнем,
                  бали нижче рівня «Достатній» позначено ▼, під таблицею
                  діаграма рівнів групи. Сторінка не потребує мережі,
                  відкривається в будь-якому браузері й друкується на A4.
                  Кожна група друкується на окремій сторінці із заголовком і
                  датою. Програма не пише поверх файлу, який читає, поверх
                  файлу, що не є її сторінкою, пристрою, каналу чи теки.
                  «-» замість ФАЙЛу — вивести сторінку на стандартний вивід.
  --version       версія програми
  --help          ця довідка

Відбір (кожен параметр можна повторити: підходить будь-яке зі значень):
  --group ГРУПА   лише ця група (уся назва, без різниці великих і малих літер)
  --trainee ТЕКСТ лише учні, в імені яких є ТЕКСТ (без різниці літер)
  --kind ВИД      теорія, розбирання або збирання
                  (або theory, disassembly, assembly)
  --from ДАТА     від цього дня включно
  --to ДАТА       до цього дня включно
  --date ДАТА     лише цей день
                  ДАТА: РРРР-ММ-ДД, ДД.ММ.РРРР або ДД.ММ.РР
  --dates dmy|mdy як читати дати файлу з похилою рискою, коли обидва числа
                  можуть бути днем (05/06/2026): dmy — день перший, mdy —
                  місяць перший. Типово — так, як написано інші дати того
                  самого файлу (де одне з чисел більше за 12), а коли вони
                  цього не показують, день перший.

Дати. Програма пише дату в короткому форматі дати комп'ютера, на якому
складали контроль. Розпізнаються ДД.ММ.РРРР, ДД-ММ-РРРР, ДД/ММ/РРРР,
ММ/ДД/РРРР, РРРР-ММ-ДД, РРРР.ММ.ДД, РРРР/ММ/ДД (нулі попереду необов'язкові,
рік двома цифрами означає 20РР) і «5 Dec 2026» (комп'ютер без вибраної мови;
з 10-го числа такий запис обрізано посеред року, і дату прочитати не можна).
Запис з датою, яку не вдалося прочитати, показується як є і відкидається
лише тоді, коли задано відбір за датою.

Рівні. Теорію оцінюють кількістю правильних відповідей з 12, практичний
контроль (розбирання і збирання) — теж з 12 балів, тож рівні для всіх видів
однакові: 0–3 Низький, 4–6 Середній, 7–9 Достатній, 10–12 Високий. Бал понад
12 програма не ставить; такий показується без рівня.

Пошкоджені дані. Кожен запис займає 95 байтів. Неповний запис у кінці файлу
(збій або запис, який саме зараз пишуть), запис із неможливими довжинами
полів і запис з одних нульових байтів повідомляються на стандартний потік
помилок з їхнім зсувом у байтах від початку файлу й пропускаються; записи
навколо них читаються. Після трьох пошкоджених записів поспіль решта такої
ділянки повідомляється одним рядком з діапазоном байтів, а файл без жодного
запису — одним рядком «не схоже на журнал результатів». Файл, якого немає,
який не можна прочитати (доступ заборонено), тека, пристрій чи канал
замість файлу повідомляються так само, решта файлів читається.

Комірки CSV, що починаються з = + - @, табуляції чи повернення каретки,
записуються з апострофом попереду, щоб електронна таблиця не виконала їх
як формулу.

Подробиці. Поруч із кожним файлом результатів X.bn програма веде файл
подробиць X.details (рядок JSON на кожну спробу): питання й відповіді,
помилки на кожному етапі, час. Звідти беруться --questions, --times,
розділ «подробиці спроб» сторінки --html і перелік спроб без балу
(перерваних або без запису в журналі результатів) під таблицею записів.
Файла подробиць може не бути (старі журнали) — тоді все як раніше.

Код завершення: 0 — усе прочитано й записано; 1 — щось пропущено або не
записано (див. повідомлення), решту виведено; 2 — помилка в параметрах або
файл сторінки відхилено.

Приклади:
  dpu-journal ~/.local/share/dpu/bonuses.bn
  dpu-journal --summary --class /srv/dpu-class
  dpu-journal --summary --group Б-11 клас1/bonuses.bn клас2/bonuses.bn
  dpu-journal --csv --from 2026-12-01 --to 31.12.2026 bonuses.bn > грудень.csv
  dpu-journal --kind теорія --trainee Петренко --json bonuses.bn
  dpu-journal --html журнал-Б-11.html --group Б-11 */bonuses.bn
)");
}

QString versionText()
{
    // DPU_VERSION has to be a string literal when this is compiled, as QStringLiteral accepts
    // nothing else.
    return QStringLiteral("%1 %2\n").arg(ProgramName, QStringLiteral(DPU_VERSION));
}

// With a sink, output is handed to it piece by piece and run.out stays empty; without one it
// gathers in run.out. A sink returns false to say that it can take no more. Error text is returned
// in run.err in both cases, and the date comes from the caller instead of the clock.
Outcome runJournal(const QStringList& arguments, QDate today, const OutputSink& sink)
{
    Outcome run;
    Options o;
    try {
        o = parse(arguments);
    } catch (const ArgumentError& e) {
        run.exitCode = 2;
        run.err = QStringLiteral("%1: %2\nДив. %1 --help\n").arg(ProgramName, e.message).toUtf8();
        return run;
    }
    bool outputFailed = false;
    auto emit = [&](const QByteArray& bytes) {
        if (outputFailed)
            return;
        if (sink)
            outputFailed = !sink(bytes);
        else
            run.out += bytes;
    };
    // Help wins when both are asked for. Either one returns here, before the setting or any file
    // is touched.
    if (o.help || o.version) {
        emit((o.help ? helpText() : versionText()).toUtf8());
        run.exitCode = outputFailed ? 1 : 0;
        return run;
    }
    // The class: every results file in its folder, named on the command line
    // or, without a file named, by the machine's setting.
    QString classProblem;
    QList<Problem> classProblems;
    QList<ClassList> classLists;
    // Naming a file is enough to keep the machine's class out of the run: the setting is read just
    // when there is neither a file nor --class.
    if (!o.classFolder && o.files.isEmpty()) {
        const Setting setting = readSetting();
        // A setting that cannot be read hides the class: said, not skipped.
        if (const QString unread = unreadSetting(setting); !unread.isEmpty())
            classProblems.append({settingFilePath(), -1, unread});
        // An empty setting leaves classFolder unset, and the default log is read instead.
        const QString configured = classFolderSetting(setting);
        if (!configured.isEmpty())
            o.classFolder = configured;
    }
    if (o.classFolder) {
        // A class question file the launchers refuse: the trainees are
        // asked the installed questions, and the teacher must know.
        if (const QString refused = classQuestionsRefusal(*o.classFolder); !refused.isEmpty())
            classProblems.append({*o.classFolder + u'/' + QuestionFileName, -1, refused});
        // Nothing in the class folder is hidden: what cannot be read or is
        // no trainee's own file is a problem line.
        // Whose account is whose, as the teachers' class lists say.
        classLists = readClassLists(*o.classFolder, classProblems);
        const ClassScan scan = scanClass(*o.classFolder);
        const QStringList& classFiles = scan.files;
        for (const ClassProblem& p : scan.problems)
            classProblems.append({p.path, -1, p.message});
        // The empty class gets its own message just when no problem explains it already. With
        // problems listed, they give the reason and set the exit code at the end.
        if (classFiles.isEmpty() && classProblems.isEmpty()) {
            classProblem = QStringLiteral("%1: %2: немає файлів результатів (тека недоступна або її не підготовлено "
                                       "командою dpu-class-setup)\n")
                            .arg(ProgramName, *o.classFolder);
            // Set here because classProblem is plain text outside journal.problems, which the
            // check at the end looks at.
            run.exitCode = 1;
        }
        // Files named beside --class are kept and come first.
        o.files << classFiles;
    } else if (o.files.isEmpty()) {
        o.files << defaultResultsFile();
    }

    // The page's file is checked before anything is read or written: never a
    // log named to be read, never a file that is not a page of ours, never a
    // device, FIFO or folder.
    const bool pageToFile = o.htmlFile && *o.htmlFile != u"-";
    if (pageToFile) {
        // Has to follow the gathering of files above: o.files must hold the class's logs and the
        // default log too, or the page could not be compared with them.
        const QString refused = output::checkTarget(*o.htmlFile, o.files, isJournalPage,
                                                    QStringLiteral("сторінка, яку склала %1").arg(ProgramName));
        if (!refused.isEmpty()) {
            run.exitCode = 2;
            run.err = QStringLiteral("%1: %2\n").arg(ProgramName, refused).toUtf8();
            return run;
        }
        // Nor a new file named as the program's own data files are: a page
        // in "BONUSES.bn" would be taken for a results log.
        const QString suffix = QFileInfo(*o.htmlFile).suffix().toLower();
        // The suffix is what follows the last dot, in lower case: "page.html.BN" is refused,
        // "bn.html" passes.
        if (suffix == u"bn" || suffix == u"details" || suffix == u"tst") {
            run.exitCode = 2;
            run.err = QStringLiteral("%1: «%2»: це ім'я файлу даних програми (.%3), а не сторінки; назвіть "
                                     "сторінку .html\n")
                          .arg(ProgramName, *o.htmlFile, suffix)
                          .toUtf8();
            return run;
        }
    }

    Journal journal;
    // Put in first, so the class's problems are printed ahead of those found while reading.
    journal.problems = classProblems;
    journal.today = today;
    journal.accounts = pupilAccounts(classLists);
    // The details logs beside the results logs: the printed register, the
    // table's list of attempts without a score and the statistics need them;
    // CSV, JSON and the summary stream the records alone.
    const bool withDetails = o.htmlFile || o.questions || o.times || (!o.summary && o.output == Output::Table);
    // What the details give each output, gathered as their lines stream:
    // the questions' tally, the rows of --times (without the questions),
    // the register's statistics, the table's attempts without a score.
    QuestionTally questionTally;
    AttemptList timed{AttemptList::Shows::Times};
    GroupStatistics statistics;
    AttemptList apart{AttemptList::Shows::Apart};
    // Each attempt that passes the filter reaches at most one collector, the one its output will
    // use. For the plain table, an attempt with a record is dropped here, since that record is
    // already a row.
    const auto takeAttempt = [&](Attempt&& a) {
        if (!attemptMatches(o.filter, a.details, o.slashOrder))
            return;
        if (o.questions) {
            questionTally.add(a.details);
        } else if (o.times) {
            timed.add(a);
        } else if (o.htmlFile) {
            statistics.add(a);
        } else if (!a.hasRecord) {
            apart.add(a);
        }
    };
    // Handed to readResultsFile so that a reading can end once the output has failed, for instance
    // when the sink's receiver has gone.
    auto stop = [&] { return outputFailed; };
    // Standard output in large pieces, not a write per record.
    QByteArray buffer;
    auto flush = [&] {
        if (!buffer.isEmpty())
            emit(buffer);
        // resize(0) empties the buffer but, unlike clear(), can keep its memory for the next
        // piece.
        buffer.resize(0);
    };
    // Called after a whole record has been appended, so a piece may run past 65536 bytes by part
    // of that record. Whatever is left below the limit stays in the buffer until the caller's
    // final flush.
    auto flushSome = [&] {
        if (buffer.size() >= OutputPiece)
            flush();
    };
    std::vector<qint64> fileBytes;  // read of each file, for a second reading of the same bytes
    SourceNames sources;
    // One pass over the files, shared by all the outputs; each is the consumer of matching
    // records. For every file the source and the details are set before the reading starts,
    // because the matching function below uses both by reference.
    auto readAll = [&](const EntrySink& each) {
        QString source;  // the machine and account of a class's file
        Entry withSource;
        std::optional<DetailsBeside> details;
        const EntrySink matching = [&](const Entry& e) {
            // Comes before the filter, so the details hear of every record read and not just of
            // those being shown.
            const QTime start = details ? details->record(e) : QTime();
            if (!o.filter.matches(e))
                return;
            // A record with nothing to add is passed on as it is. The copy is made just to attach
            // a source or a start time, and withSource is reused from record to record.
            if (source.isEmpty() && !start.isValid()) {
                each(e);
                return;
            }
            withSource = e;
            withSource.source = source;
            withSource.start = start;
            each(withSource);
        };
        for (const QString& file : o.files) {
            if (outputFailed)
                break;
            source = sources.of(file);
            // The summary reads the details only for when each attempt began:
            // its own output reports nothing of them.
            if (withDetails || o.summary)
                details.emplace(file);
            // One value is pushed for each file read, so fileBytes[i] belongs to o.files[i]. A
            // pass that stops early leaves the list shorter than the files.
            fileBytes.push_back(readResultsFile(file, journal, o.slashOrder, matching, stop));
            if (details) {
                // Under --summary the details serve for start times and are dropped without
                // finish, so neither their attempts nor their problems are passed on.
                if (withDetails)
                    details->finish(takeAttempt, journal.problems);
                details.reset();
            }
        }
    };
    if (o.questions || o.times) {
        // The records themselves are not wanted, but the pass is: it feeds the details and, as
        // each file is finished, takeAttempt fills the tally or the list of times.
        readAll([](const Entry&) {});
        if (o.questions) {
            const QList<QuestionRow> rows = questionTally.rows();
            switch (o.output) {
            case Output::Table:
                emit(formatQuestionsTable(rows).toUtf8());
                break;
            case Output::Csv:
                emit(formatQuestionsCsv(rows));
                break;
            case Output::Json:
                emit(formatQuestionsJson(rows, journal.problems));
                break;
            }
        } else {
            // Written as the lines are read again, never whole.
            const TextOut out = [&](const QByteArray& bytes) {
                buffer += bytes;
                flushSome();
            };
            switch (o.output) {
            case Output::Table:
                writeTimesTable(timed, out, journal.problems);
                break;
            case Output::Csv:
                writeTimesCsv(timed, out, journal.problems);
                break;
            case Output::Json:
                writeTimesJson(timed, out, journal.problems);
                break;
            }
            // Sends the last piece, which flushSome held back for being too small.
            flush();
        }
    } else if (o.htmlFile || o.summary) {
        Summarizer summary{SummaryPupilsBound};
        readAll([&](const Entry& e) { summary.add(e); });
        // leftOut counts records, not trainees. The message is appended because classProblem may
        // already tell of an empty class when files were named beside --class. The exit code is
        // set here since this text is not in journal.problems.
        if (summary.leftOut() > 0) {
            classProblem += QStringLiteral("%1: у підсумку не більше %2 учнів: записів інших учнів (%3) не враховано\n")
                                .arg(ProgramName, QString::number(SummaryPupilsBound),
                                     QString::number(summary.leftOut()));
            run.exitCode = 1;
        }
        const QList<SummaryRow> rows = summary.rows();
        // rows and statistics are both complete by now: readAll has finished the details of each
        // file, and takeAttempt has added their attempts to statistics.
        if (o.htmlFile) {
            const QByteArray page =
                formatHtml(rows, PageInfo{today, o.files, describe(o.filter), statistics.html(), {}});
            if (!pageToFile) {
                emit(page);
            } else {
                // Written whole or not at all: a half page would print as a
                // register with trainees missing.
                output::OutputFile file{*o.htmlFile};
                // The chain stops at the first step that fails, so commit is reached just when the
                // whole page has been written. A failure here gives exit code 1, unlike a target
                // refused before reading, which gives 2.
                if (!file.open() || !file.write(page) || !file.commit()) {
                    run.err += QStringLiteral("%1: %2\n").arg(ProgramName, file.error()).toUtf8();
                    run.exitCode = 1;
                }
            }
        } else {
            switch (o.output) {
            case Output::Table:
                emit(formatSummaryTable(rows).toUtf8());
                break;
            case Output::Csv:
                emit(formatSummaryCsv(rows));
                break;
            case Output::Json:
                // The problems are part of the JSON and are also printed as lines in the error
                // text at the end.
                emit(formatSummaryJson(rows, journal.problems));
                break;
            }
        }
    } else {
        switch (o.output) {
        case Output::Table: {
            // The columns are as wide as their widest cell: the records are
            // measured in a first reading and written in a second one of the
            // same bytes, never kept.
            TableLayout layout;
            // The filter and the source used here must stay the same as in the second reading
            // below, or a row could hold a cell wider than its column.
            readAll([&](const Entry& e) { layout.measure(e); });
            layout.appendHeader(buffer);
            Journal again;  // the problems were told by the first reading
            again.today = today;
            again.accounts = journal.accounts;
            // Not a second readAll: that would go through the details again and add their attempts
            // to apart twice. The filter and the source are therefore applied here by hand.
            for (qsizetype i = 0; i < o.files.size() && i < qsizetype(fileBytes.size()) && !outputFailed; ++i) {
                const QString source = sources.of(o.files[i]);
                Entry withSource;
                // The last argument holds this reading to the bytes of the first. If a log of 950
                // bytes gains a record of 95 between the two, its first 10 records are shown and
                // the new one waits for the next run, so no row goes unmeasured.
                readResultsFile(
                    o.files[i], again, o.slashOrder,
                    [&](const Entry& e) {
                        if (!o.filter.matches(e))
                            return;
                        if (source.isEmpty()) {
                            layout.appendRow(buffer, e);
                        } else {
                            withSource = e;
                            withSource.source = source;
                            layout.appendRow(buffer, withSource);
                        }
                        flushSome();
                    },
                    stop, fileBytes[static_cast<std::size_t>(i)]);
            }
            // apart was filled during the first reading. It goes through the same buffer as the
            // rows, so it lands after the last of them even when they have not been flushed yet.
            writeAttemptsApart(
                apart,
                [&](const QByteArray& bytes) {
                    buffer += bytes;
                    flushSome();
                },
                journal.problems);
            flush();
            break;
        }
        case Output::Csv:
            // A class's records say whose file each came from.
            buffer += csvHeader(o.classFolder.has_value());
            readAll([&](const Entry& e) {
                // The header above and each record must get the same flag, or the cells would
                // stand under the wrong columns. It depends on the class folder and not on whether
                // a given record has a source.
                appendCsvRecord(buffer, e, o.classFolder.has_value());
                flushSome();
            });
            flush();
            break;
        case Output::Json: {
            buffer += jsonBegin();
            // True until a record is written. Its final value also tells jsonEnd whether there
            // were any: with no matching record, !first is false.
            bool first = true;
            readAll([&](const Entry& e) {
                appendJsonRecord(buffer, e, first);
                first = false;
                flushSome();
            });
            flush();
            // jsonEnd goes straight to emit, past the buffer, so the flush has to come first or
            // the ending would overtake the last records. The problems are placed at the end
            // because they are known in full just after the reading.
            emit(jsonEnd(journal.problems, !first));
            break;
        }
        }
    }

    QString problems = classProblem;
    for (const Problem& p : journal.problems)
        problems += problemLine(p);
    // Anything not read, a file or damaged bytes, makes the exit non-zero
    // whatever the output's form.
    if (!journal.problems.isEmpty() || outputFailed)
        run.exitCode = std::max(run.exitCode, 1);
    // Puts the class's message and the reading's problems ahead of a failed page write, which is
    // already in run.err.
    run.err = problems.toUtf8() + run.err;
    return run;
}

}  // namespace dpu::journal
