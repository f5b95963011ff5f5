/*
 * Turns a command line into the bytes for standard output, the bytes for the error stream and an
 * exit code, which the caller gets back in one Outcome. The arguments become an Options value
 * first, and a mistake in them ends the run before a results file is opened. Then the logs and the
 * details beside them are read into one Journal and one list of attempts, the same filter is
 * applied to both, and one report is chosen from what is left. Reading problems do not stop the
 * run: they are reported next to whatever could be read.
 */
#include "core/journal_cli.h"

#include "core/journal.h"
#include "core/journal_format.h"
#include "core/journal_stats.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace dpu::journal {

namespace {

// Opens each message sent to the error stream. The help text spells the name out itself, so a
// rename has to be made there too.
const QString ProgramName = QStringLiteral("dpu-journal");

// The page of --html is not a value here because it brings a file name with it and cannot be
// combined with the other formats.
enum class Output { Table, Csv, Json };

// What parse() makes of the arguments. The defaults describe a run without options: a table of
// every record, with no filter.
struct Options {
    Output output{Output::Table};
    // Set once --csv or --json has been typed, so that parse() can refuse the other one, or
    // --html, wherever it stands on the line.
    bool outputGiven{false};
    bool summary{false};
    bool questions{false};
    bool times{false};
    // Unset means no page was asked for, and "-" means standard output. parse() refuses an empty
    // name, so a set value has text in it.
    std::optional<QString> htmlFile;
    Filter filter;
    SlashOrder slashOrder{SlashOrder::Auto};
    QStringList files;
    bool help{false};
};

// Thrown by parse() and its helpers and caught in runJournal(). It does not derive from
// std::exception, so a handler for that type would let it through.
struct ArgumentError {
    QString message;
};

// The filters in words, for the page's heading.
QString describe(const Filter& f)
{
    // Parts are added in a fixed order (group, trainee, kind, dates), whatever the order of the
    // options. An empty filter gives an empty string.
    QStringList parts;
    if (!f.groups.isEmpty())
        parts << QStringLiteral("група %1").arg(f.groups.join(QStringLiteral(", ")));
    // The separator closes one pair of quotes and opens the next: Іва and Петр come out as учень
    // «Іва», «Петр».
    if (!f.trainees.isEmpty())
        parts << QStringLiteral("учень «%1»").arg(f.trainees.join(QStringLiteral("», «")));
    if (!f.kinds.isEmpty()) {
        QStringList kinds;
        for (Kind k : f.kinds)
            kinds << (k == Kind::Theory ? QStringLiteral("теорія")
                                        : k == Kind::Disassembly ? QStringLiteral("розбирання") : QStringLiteral("збирання"));
        parts << QStringLiteral("вид %1").arg(kinds.join(QStringLiteral(", ")));
    }
    // The two ends are written separately, so --date 2026-06-05 reads "з 05.06.2026; по
    // 05.06.2026".
    if (f.from)
        parts << QStringLiteral("з %1").arg(f.from->toString(QStringLiteral("dd.MM.yyyy")));
    if (f.to)
        parts << QStringLiteral("по %1").arg(f.to->toString(QStringLiteral("dd.MM.yyyy")));
    return parts.join(QStringLiteral("; "));
}

// Takes the option's name only for the message. The caller passes it already cut at "=", so the
// error names --from and not --from=abc.
QDate dateArgument(const QString& option, const QString& value)
{
    const std::optional<QDate> d = parseFilterDate(value);
    if (!d)
        throw ArgumentError{QStringLiteral("%1: не дата: «%2» (потрібно РРРР-ММ-ДД або ДД.ММ.РРРР)").arg(option, value)};
    return *d;
}

// One pass over the arguments from left to right. Conflicts between options are checked after the
// loop, since options may come in any order; the exception is --csv with --json, which setOutput
// catches on the spot. Throws ArgumentError at the first mistake found.
Options parse(const QStringList& arguments)
{
    Options o;
    bool optionsEnd = false;
    // Repeating the same format is accepted; only a different one is an error.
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
        // Being optional, it tells "--group=" (a value is there, and it is empty) from "--group"
        // (the value is the next argument).
        std::optional<QString> inlineValue;
        if (arg.startsWith(u"--")) {
            // Cut at the first "=", so "--group=A=B" gives the option --group and the value "A=B".
            // Options with a single dash are not split, so "-h=1" ends up as unknown.
            const qsizetype eq = arg.indexOf(u'=');
            if (eq > 0) {
                inlineValue = arg.mid(eq + 1);
                arg.truncate(eq);
            }
        }
        // May move i forward, so it must be called exactly once for an option that takes a value.
        // A second call would swallow one more argument.
        auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw ArgumentError{QStringLiteral("%1: бракує значення").arg(arg)};
            // The next argument is taken whatever it looks like. This is what lets "--html -"
            // work, and it also means "--group --csv" looks for a group named "--csv".
            return arguments[++i];
        };
        // Refuses "--csv=1" and the like, rather than dropping the value silently.
        auto noValue = [&]() {
            if (inlineValue)
                throw ArgumentError{QStringLiteral("%1: значення не потрібне").arg(arg)};
        };

        if (arg == u"--help" || arg == u"-h") {
            noValue();
            o.help = true;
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
            // A single day is a range whose two ends are equal, so the filter needs no separate
            // case for it.
            o.filter.from = o.filter.to = dateArgument(arg, value());
        } else if (arg == u"--dates") {
            const QString v = value();
            // Decides dates that can be read both ways: 05/06/2026 is 5 June with dmy and 6 May
            // with mdy. Without this option the order stays Auto.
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
    // Counts the reports asked for. --summary and --html count as one because the page is built
    // from the summary; given together they pass, and runJournal() writes the page. --questions
    // with --times makes 2 and is refused.
    if (int(o.questions) + int(o.times) + int(o.summary || o.htmlFile) > 1)
        throw ArgumentError{QStringLiteral("--questions, --times і --summary чи --html разом не можна")};
    if (o.htmlFile && o.outputGiven)
        throw ArgumentError{QStringLiteral("--html не поєднується з --csv чи --json")};
    // Equal ends are allowed, as --date sets them. A reversed range would match no record, so it
    // is reported instead of giving an empty result.
    if (o.filter.from && o.filter.to && *o.filter.from > *o.filter.to)
        throw ArgumentError{QStringLiteral("--from пізніше за --to")};
    return o;
}

// The log of the current folder, else the one of this user's working folder,
// where the launcher starts the program.
QString defaultResultsFile()
{
    const QString here = QStringLiteral("bonuses.bn");
    if (QFileInfo::exists(here))
        return here;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(u'/'))  // relative or empty: ignored
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString own = dataHome + QStringLiteral("/dpu/bonuses.bn");
    // When neither file exists, the name in the current folder is returned all the same, so that
    // reading it reports a missing file by that name.
    return QFileInfo::exists(own) ? own : here;
}

// A negative offset stands for the file as a whole and is left out of the line. Otherwise the
// offset counts bytes from the start of the file: with records of 95 bytes, the third one begins
// at 190.
QString problemLine(const Problem& p)
{
    if (p.offset < 0)
        return QStringLiteral("%1: %2: %3\n").arg(ProgramName, p.file, p.message);
    return QStringLiteral("%1: %2: зсув %3: %4\n").arg(ProgramName, p.file).arg(p.offset).arg(p.message);
}

}  // namespace

QString helpText()
{
    // A raw string, printed exactly as laid out here, so line breaks and indents matter, and a
    // closing parenthesis directly followed by a double quote would end it early. The level ranges
    // and the record size are typed in by hand and do not follow the constants in the code.
    return QStringLiteral(R"(Використання: dpu-journal [--csv | --json] [--summary | --questions | --times] [відбір] [ФАЙЛ...]
              dpu-journal --html СТОРІНКА.html [відбір] [ФАЙЛ...]

Читає файли результатів програми «Допризовна підготовка» (bonuses.bn) —
один або кілька, наприклад з кількох комп'ютерів класу, — і виводить їхні
записи: ім'я, групу, дату, вид контролю, бал і рівень. Без ФАЙЛу читає
bonuses.bn з поточної теки, а коли його там немає — з робочої теки програми
цього користувача ($XDG_DATA_HOME/dpu або ~/.local/share/dpu). Записи йдуть
у порядку файлів, як їх названо, а в кожному файлі — у порядку запису.

Вигляд:
  (типово)        таблиця в UTF-8
  --csv           CSV для електронної таблиці: UTF-8 з BOM, рядки CRLF, лапки
                  за RFC 4180, тож LibreOffice і Excel відкривають його з
                  кирилицею
  --json          JSON (UTF-8): записи з файлом і зсувом кожного та перелік
                  пропущених пошкоджених даних
  --summary       підсумок: рядок на кожного учня кожної групи з останнім
                  балом кожного виду (теорія, розбирання, збирання) і його
                  рівнем. Останній — найпізніший запис у порядку файлів.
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
                  «-» замість ФАЙЛу — вивести сторінку на стандартний вивід.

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
навколо них читаються. Файл, якого немає, або тека замість файлу
повідомляються так само, решта файлів читається.

Подробиці. Поруч із кожним файлом результатів X.bn програма веде файл
подробиць X.details (рядок JSON на кожну спробу): питання й відповіді,
помилки на кожному етапі, час. Звідти беруться --questions, --times,
розділ «подробиці спроб» сторінки --html і перелік спроб без балу
(перерваних або без запису в журналі результатів) під таблицею записів.
Файла подробиць може не бути (старі журнали) — тоді все як раніше.

Код завершення: 0 — усе прочитано; 1 — щось пропущено або сторінку не
записано (див. повідомлення), решту виведено; 2 — помилка в параметрах.

Приклади:
  dpu-journal ~/.local/share/dpu/bonuses.bn
  dpu-journal --summary --group Б-11 клас1/bonuses.bn клас2/bonuses.bn
  dpu-journal --csv --from 2026-12-01 --to 31.12.2026 bonuses.bn > грудень.csv
  dpu-journal --kind теорія --trainee Петренко --json bonuses.bn
  dpu-journal --html журнал-Б-11.html --group Б-11 */bonuses.bn
)");
}

// A mistake in the arguments gives code 2 and no output. Anything skipped while reading, or a page
// that could not be written, gives code 1, with the remaining output still produced.
Outcome runJournal(const QStringList& arguments, QDate today)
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
    // Looked at only after the whole line has been parsed, so --help next to an unknown option
    // still ends with code 2.
    if (o.help) {
        run.out = helpText().toUtf8();
        return run;
    }
    if (o.files.isEmpty())
        o.files << defaultResultsFile();

    Journal journal;
    Attempts attempts;
    for (const QString& file : o.files) {
        // The log goes first because the details reader is handed the entries gathered so far.
        // Both add to the same lists for file after file, so the order of the files on the command
        // line is kept.
        readResultsFile(file, journal, o.slashOrder);
        readDetailsBeside(file, journal.entries, attempts, journal.problems);
    }
    const QList<Attempt> chosen = filteredAttempts(attempts.list, o.filter, o.slashOrder);
    QString problems;
    for (const Problem& p : journal.problems)
        problems += problemLine(p);
    // Depends on reading alone, before the filter: damage in a file gives code 1 even if the
    // filter leaves out all of its records, while a filter that matches nothing is no error.
    if (!journal.problems.isEmpty())
        run.exitCode = 1;

    // Filtering comes before summarizing, so "latest" means the latest among the chosen records:
    // with --to 2026-12-31, a score from January 2027 does not replace one from December.
    const QList<Entry> entries = filtered(journal.entries, o.filter);
    if (o.htmlFile) {
        const QByteArray page =
            formatHtml(summarize(entries), PageInfo{today, o.files, describe(o.filter), statisticsHtml(chosen)});
        if (*o.htmlFile == u"-") {
            run.out = page;
        } else {
            // Written whole or not at all: a half page would print as a
            // register with trainees missing.
            QSaveFile f{*o.htmlFile};
            // The order matters: commit() puts the finished file in place of the target and is
            // reached only after a complete write. If a step fails, a page already there under
            // that name stays as it was.
            if (!f.open(QIODevice::WriteOnly) || f.write(page) != page.size() || !f.commit()) {
                problems += QStringLiteral("%1: %2: не вдалося записати сторінку: %3\n")
                                .arg(ProgramName, *o.htmlFile, f.errorString());
                run.exitCode = 1;
            }
        }
    } else if (o.questions || o.times) {
        const QList<QuestionRow> rows = questionStats(chosen);
        switch (o.output) {
        case Output::Table:
            // parse() lets only one of the two options through, so "not questions" means times
            // here and in the cases below.
            run.out = (o.questions ? formatQuestionsTable(rows) : formatTimesTable(chosen)).toUtf8();
            break;
        case Output::Csv:
            run.out = o.questions ? formatQuestionsCsv(rows) : formatTimesCsv(chosen);
            break;
        case Output::Json:
            // The JSON forms carry the reading problems inside the document as well, so a program
            // that takes only standard output still learns what was skipped.
            run.out = o.questions ? formatQuestionsJson(rows, journal.problems) : formatTimesJson(chosen, journal.problems);
            break;
        }
    } else if (o.summary) {
        const QList<SummaryRow> rows = summarize(entries);
        switch (o.output) {
        case Output::Table:
            run.out = formatSummaryTable(rows).toUtf8();
            break;
        case Output::Csv:
            run.out = formatSummaryCsv(rows);
            break;
        case Output::Json:
            run.out = formatSummaryJson(rows, journal.problems);
            break;
        }
    } else {
        switch (o.output) {
        case Output::Table:
            // Only the table has the attempts listed apart added below it; CSV and JSON hold just
            // the records.
            run.out = (formatTable(entries) + formatAttemptsApart(chosen)).toUtf8();
            break;
        case Output::Csv:
            run.out = formatCsv(entries);
            break;
        case Output::Json:
            run.out = formatJson(entries, journal.problems);
            break;
        }
    }
    // Set last because a failed page write adds its own line to the reading problems.
    run.err = problems.toUtf8();
    return run;
}

}  // namespace dpu::journal
