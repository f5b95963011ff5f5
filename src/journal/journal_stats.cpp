/*
 * Turns the details logs kept beside results files into statistics: how theory questions were
 * answered, how long attempts took, which have no record, and a summary per group for the printed
 * page. Attempts are matched to results records by DetailsBeside, which reads its log twice and
 * between the readings is told which records were found. Small sets are held whole and go through
 * the format functions. Large ones go through AttemptList, which keeps a short key per attempt,
 * sorts the keys and reads the lines again while the write functions print them. Attempts must all
 * be added before the list is sorted or written.
 */
#include "journal/journal_stats.h"
#include "core/platform.h"

#include "journal/csv_text.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <limits>


namespace dpu::journal {

namespace {

// Key that ties a record named by an attempt to a record of the results log. The separator keeps
// the borders of the fields, so "ab" with "c" and "a" with "bc" give different keys. The texts are
// compared as stored, with no folding of case or spaces.
QString recordKey(const QString& name, const QString& group, const QString& date, const QString& kind, int score)
{
    const QChar sep{0x1f};
    return name + sep + group + sep + date + sep + kind + sep + QString::number(score);
}

// Every cell of the statistics' CSV goes through here.
// Every cell through the project's one CSV rule (quoting and formula guard).
QByteArray csvDocument(const QList<QStringList>& lines)
{
    QByteArray out(csv::ByteOrderMark);
    for (const QStringList& cells : lines) {
        QStringList clean;
        for (const QString& c : cells)
            clean << printable(c);
        out += csv::line(clean);
    }
    return out;
}

// Problems as a JSON array, shared by the outputs here. A negative offset stands for a problem
// with no place in the file and is written as null, so a reader cannot take it for a byte
// position.
QJsonArray problemsJson(const QList<Problem>& problems)
{
    QJsonArray out;
    for (const Problem& p : problems)
        out.append(QJsonObject{{QStringLiteral("file"), p.file},
                               {QStringLiteral("offset"), p.offset < 0 ? QJsonValue{} : QJsonValue{p.offset}},
                               {QStringLiteral("message"), p.message}});
    return out;
}

// Columns padded to their widest cell; numbers to the right.
QList<qsizetype> headerWidths(const QStringList& header)
{
    QList<qsizetype> width;
    for (const QString& h : header)
        width << h.size();
    return width;
}

// Widens the columns to fit one more row. The row must have no more cells than there are widths,
// since width is indexed by the cell's number. Sizes are in UTF-16 units, the same measure the
// padding functions use.
void measure(QList<qsizetype>& width, const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        width[i] = std::max(width[i], cells[i].size());
}

// One table line, two spaces between columns. A last column that is not right-aligned goes out as
// it is, so lines have no trailing spaces. Columns past the end of right count as left-aligned,
// because value() gives false there.
QString columnsLine(const QStringList& cells, const QList<qsizetype>& width, const QList<bool>& right)
{
    QStringList padded;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const bool last = i + 1 == cells.size();
        padded << (right.value(i) ? cells[i].rightJustified(width[i])
                                  : last ? cells[i] : cells[i].leftJustified(width[i]));
    }
    return padded.join(QStringLiteral("  ")) + u'\n';
}

// Needs all rows in memory: the widths must be final before the header is built. AttemptList does
// the same in two steps for lists that are not held.
QString columns(const QStringList& header, const QList<QStringList>& rows, const QList<bool>& right)
{
    QList<qsizetype> width = headerWidths(header);
    for (const QStringList& r : rows)
        measure(width, r);
    QString text = columnsLine(header, width, right);
    for (const QStringList& r : rows)
        text += columnsLine(r, width, right);
    return text;
}

// Minutes and two-digit seconds, a dash when there is no time. Minutes are not carried into hours:
// 125 gives 2:05 and 3725 gives 62:05.
QString clock(std::optional<qint64> seconds)
{
    if (!seconds)
        return QStringLiteral("—");
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QChar(u'0'));
}

// Time of the first phase with this name. Empty both when the attempt has no such phase and when
// the phase is there without a time; callers show the two alike.
std::optional<int> phaseSeconds(const AttemptDetails& d, const QString& phase)
{
    for (const PhaseDetails& p : d.phases)
        if (p.phase == phase)
            return p.seconds;
    return std::nullopt;
}

QString startText(const AttemptDetails& d)
{
    return d.start.isValid() ? d.start.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("—");
}

// Sorts pointers, not attempts, so the result is good only while the caller's list lives and is
// not changed. Group and name are compared by personKey, and the stable sort leaves full ties in
// the order read.
QList<const Attempt*> timesOrder(const QList<Attempt>& attempts)
{
    QList<const Attempt*> order;
    for (const Attempt& a : attempts)
        order << &a;
    std::stable_sort(order.begin(), order.end(), [](const Attempt* a, const Attempt* b) {
        const QString ga = personKey(a->details.group), gb = personKey(b->details.group);
        if (ga != gb)
            return lessUkrainian(ga, gb);
        const QString na = personKey(a->details.name), nb = personKey(b->details.name);
        if (na != nb)
            return lessUkrainian(na, nb);
        if (a->details.kind != b->details.kind)
            return lessUkrainian(a->details.kind, b->details.kind);
        return a->details.start < b->details.start;
    });
    return order;
}

// The list's order: group, trainee, kind, start; as read when all are the same.
bool whoLess(const QString& ga, const QString& na, const QString& ka, const QString& gb, const QString& nb,
             const QString& kb)
{
    if (ga != gb)
        return lessUkrainian(ga, gb);
    if (na != nb)
        return lessUkrainian(na, nb);
    if (ka != kb)
        return lessUkrainian(ka, kb);
    return false;
}

// QDateTime's order as a number: an invalid time before every valid one.
qint64 startOrder(const QDateTime& start)
{
    // The smallest qint64 puts attempts without a valid start first within their trainee and kind,
    // and lets the sort key hold a plain number in place of a QDateTime.
    return start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

const QStringList TimesHeader{QStringLiteral("Учень"), QStringLiteral("Група"), QStringLiteral("Вид"),
                              QStringLiteral("Початок"), QStringLiteral("Тривалість"), QStringLiteral("Розбирання"),
                              QStringLiteral("Збирання"), QStringLiteral("Як завершено")};
// One flag per column of the header above: the three times, at places 4 to 6 counted from 0, are
// aligned right. A column added to the header needs its flag here and its cell in
// attemptTimesCells, at the same place.
const QList<bool> TimesRight{false, false, false, false, true, true, true, false};
const QStringList ApartHeader{QStringLiteral("Учень"), QStringLiteral("Група"), QStringLiteral("Вид"),
                              QStringLiteral("Початок"), QStringLiteral("Тривалість"), QStringLiteral("Зроблено"),
                              QStringLiteral("Як завершено")};
const QList<bool> ApartRight{false, false, false, false, true, false, false};

// Declared ahead because timesCells uses attemptTimesCells before its body appears further down.
QStringList attemptTimesCells(const Attempt& a);
QStringList apartCells(const Attempt& a);

// Text for the page: first made printable, then escaped, so that names and questions from the logs
// cannot be read as markup.
QString html(const QString& text)
{
    return printable(text).toHtmlEscaped();
}

}  // namespace

// Lists, for each record that a finished attempt names, the start times of those attempts in log
// order. Two attempts naming an identical record leave two starts under one key, which record()
// then hands out one by one.
DetailsBeside::DetailsBeside(const QString& resultsPath) : m_path{detailsPathFor(resultsPath)}
{
    // A first reading for the records the attempts name; the attempts
    // themselves come in the second (finish), one at a time.
    const DetailsRead read = readDetailsLines(m_path, [this](DetailsLine&& line) {
        const AttemptDetails& d = line.details;
        // Attempts that were broken off, or whose result was not recorded, claim no records here.
        // finish() tests the same two conditions, so its counts agree with what this reading
        // collected.
        if (d.ended == EndedFinished && d.recorded)
            for (const RecordRef& r : d.records)
                m_needed[recordKey(d.name, d.group, r.date, r.kind, r.score)].starts << d.start.time();
    });
    m_exists = read.exists;
    m_problems = read.problems;
}

// Tells the object that a record was found in the results log and returns the start time of the
// attempt it belongs to. Each call uses up one start: of three identical records with two attempts
// naming them, the third gets an invalid time. Call it in the order of the log, and before
// finish(), which reads the counts it leaves.
QTime DetailsBeside::record(const Entry& e)
{
    if (m_needed.isEmpty())
        return {};
    const auto needed = m_needed.find(recordKey(e.name, e.group, e.date, e.kind, e.score));
    if (needed == m_needed.end())
        return {};
    // The first attempt that names a record goes with the first such record.
    return needed->taken < needed->starts.size() ? needed->starts[needed->taken++] : QTime();
}

// Reads the log again and passes on each attempt with hasRecord settled. Problems come from the
// first reading and the second reading's result is dropped, so none is reported twice. The state
// is cleared at the end, after which record() finds nothing.
void DetailsBeside::finish(const std::function<void(Attempt&&)>& each, QList<Problem>& problems)
{
    for (const DetailsProblem& p : m_problems)
        problems << Problem{m_path, p.offset, p.message};
    if (m_exists) {
        readDetailsLines(m_path, [&](DetailsLine&& line) {
            // Only the details are moved out of the line; its length and hash are still read from
            // it just below.
            Attempt a{m_path, line.offset, std::move(line.details), false, 0, 0, {}};
            a.length = line.length;
            a.hash = line.hash;
            const AttemptDetails& d = a.details;
            if (d.ended == EndedFinished && d.recorded && !d.records.isEmpty()) {
                // An attempt has its record only if all the records it names were found. With two
                // named and one found, hasRecord stays false. The loop does not stop at a missing
                // one, so the found record is still used up and is not given to a later attempt.
                bool all = true;
                for (const RecordRef& r : d.records) {
                    // The records found in the log, given out to the attempts in order.
                    const auto needed = m_needed.find(recordKey(d.name, d.group, r.date, r.kind, r.score));
                    if (needed != m_needed.end() && needed->taken > 0)
                        --needed->taken;
                    else
                        all = false;
                }
                a.hasRecord = all;
            }
            each(std::move(a));
        });
    }
    m_problems.clear();
    m_needed.clear();
}

void DetailsBeside::finish(Attempts& attempts, QList<Problem>& problems)
{
    finish([&attempts](Attempt&& a) { attempts.list << std::move(a); }, problems);
}

// For entries already in memory. Records of other files are skipped, since the log beside this
// file speaks only for its own records. The start times returned by record() are not needed here;
// the calls are made for the counts they leave.
void readDetailsBeside(const QString& resultsPath, const QList<Entry>& entries, Attempts& attempts,
                       QList<Problem>& problems)
{
    DetailsBeside details{resultsPath};
    for (const Entry& e : entries)
        if (e.file == resultsPath)
            details.record(e);
    details.finish(attempts, problems);
}

// Puts an attempt through the filter meant for records by filling an Entry with its name, group,
// date and kind. The entry's score is not set from the attempt.
bool attemptMatches(const Filter& filter, const AttemptDetails& d, SlashOrder order)
{
    Entry e;
    e.name = d.name;
    e.group = d.group;
    e.date = d.date;
    // With Auto there is no order settled by the caller, so a date with slashes is read day first.
    e.day = parseStoredDate(d.date, order == SlashOrder::Auto ? SlashOrder::DayFirst : order);
    if (d.kind != PracticalKind) {
        e.kind = d.kind;
        return filter.matches(e);
    }
    // A practical attempt covers two kinds of record, disassembly and assembly, so it passes when
    // the filter accepts either. A filter for one of the two kinds still finds the whole attempt.
    e.kind = ControlKindDisassembly;
    if (filter.matches(e))
        return true;
    e.kind = ControlKindAssembly;
    return filter.matches(e);
}

QList<Attempt> filteredAttempts(const QList<Attempt>& attempts, const Filter& filter, SlashOrder order)
{
    QList<Attempt> out;
    for (const Attempt& a : attempts)
        if (attemptMatches(filter, a.details, order))
            out << a;
    return out;
}

// Counts one attempt's questions; attempts of other kinds and questions that were never asked
// change nothing. m_at maps a question's text to its row, so the same text in several attempts
// adds to one row.
void QuestionTally::add(const AttemptDetails& d)
{
    if (d.kind != ControlKindTheory)
        return;
    for (const AskedQuestion& q : d.questions) {
        if (!q.asked)
            continue;
        auto it = m_at.find(q.text);
        if (it == m_at.end()) {
            it = m_at.insert(q.text, m_rows.size());
            m_rows << QuestionRow{q.text, 0, 0, 0, 0, {}};
            // m_wrongAnswers runs parallel to m_rows and both are reached by the same index, so a
            // new question must be appended to both together.
            m_wrongAnswers.append(QList<std::pair<QString, int>>());
        }
        QuestionRow& row = m_rows[*it];
        ++row.asked;
        if (!q.judged)
            ++row.unanswered;
        else if (q.right == true)
            ++row.right;
        else if (q.right == false) {
            ++row.wrong;
            auto& counts = m_wrongAnswers[*it];
            auto c = std::find_if(counts.begin(), counts.end(),
                                  [&](const std::pair<QString, int>& x) { return x.first == q.answerText; });
            if (c == counts.end())
                counts.append(std::make_pair(q.answerText, 1));
            else
                ++c->second;
        }
    }
}

// Works on a copy, so the tally can go on after a call. The common wrong answers are filled in
// before sorting, while row i still matches m_wrongAnswers[i].
QList<QuestionRow> QuestionTally::rows() const
{
    QList<QuestionRow> rows = m_rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        int most = 0;
        // The strict comparison keeps the answer met first on a tie: with "A" twice and "B" twice,
        // "A" is shown. An empty answer text counts as wrong but is never shown as the common one.
        for (const auto& [answer, count] : m_wrongAnswers[i])
            if (count > most && !answer.isEmpty()) {
                most = count;
                rows[i].commonWrong = answer;
            }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QuestionRow& a, const QuestionRow& b) {
        // Compared as cross products: no rounding decides an order.
        const qint64 l = qint64(a.wrong) * b.asked, r = qint64(b.wrong) * a.asked;
        if (l != r)
            return l > r;
        if (a.wrong != b.wrong)
            return a.wrong > b.wrong;
        if (a.asked != b.asked)
            return a.asked > b.asked;
        return lessUkrainian(a.question, b.question);
    });
    return rows;
}

QList<QuestionRow> questionStats(const QList<Attempt>& attempts)
{
    QuestionTally tally;
    for (const Attempt& a : attempts)
        tally.add(a.details);
    return tally.rows();
}

QStringList questionsHeader()
{
    return {QStringLiteral("Питання"), QStringLiteral("Задано"), QStringLiteral("Правильно"),
            QStringLiteral("Неправильно"), QStringLiteral("Без відповіді"), QStringLiteral("Помилок")};
}

QList<QStringList> questionsCells(const QList<QuestionRow>& rows)
{
    QList<QStringList> cells;
    for (const QuestionRow& r : rows)
        cells << QStringList{printable(r.question), QString::number(r.asked), QString::number(r.right),
                             QString::number(r.wrong), QString::number(r.unanswered),
                             QStringLiteral("%1%").arg(qRound(r.wrongShare() * 100))};
    return cells;
}

QString formatQuestionsTable(const QList<QuestionRow>& rows)
{
    return columns(questionsHeader(), questionsCells(rows), {false, true, true, true, true, true});
}

// Carries the counts without the share column of the table. The question goes in raw, because
// csvDocument makes each cell printable; the table's cells are cleaned in questionsCells instead.
QByteArray formatQuestionsCsv(const QList<QuestionRow>& rows)
{
    QList<QStringList> lines{{QStringLiteral("питання"), QStringLiteral("задано"), QStringLiteral("правильно"),
                              QStringLiteral("неправильно"), QStringLiteral("без відповіді")}};
    for (const QuestionRow& r : rows)
        lines << QStringList{r.question, QString::number(r.asked), QString::number(r.right), QString::number(r.wrong),
                             QString::number(r.unanswered)};
    return csvDocument(lines);
}

QByteArray formatQuestionsJson(const QList<QuestionRow>& rows, const QList<Problem>& problems)
{
    QJsonArray out;
    for (const QuestionRow& r : rows)
        out.append(QJsonObject{{QStringLiteral("question"), r.question},
                               {QStringLiteral("asked"), r.asked},
                               {QStringLiteral("right"), r.right},
                               {QStringLiteral("wrong"), r.wrong},
                               {QStringLiteral("unanswered"), r.unanswered}});
    return QJsonDocument{QJsonObject{{QStringLiteral("questions"), out}, {QStringLiteral("problems"), problemsJson(problems)}}}.toJson();
}

// The order of the tests matters. A broken-off attempt says so whether or not it has a record, and
// a missing record is named before a timeout, so an attempt that ran out of time without a record
// shows as having no record.
QString endedText(const Attempt& a)
{
    if (a.details.ended == EndedAbandoned)
        return EndedAbandoned;
    if (!a.hasRecord)
        return QStringLiteral("без запису");
    return a.details.timedOut ? QStringLiteral("час вийшов") : EndedFinished;
}

QStringList timesHeader()
{
    return {QStringLiteral("Учень"), QStringLiteral("Група"), QStringLiteral("Вид"), QStringLiteral("Початок"),
            QStringLiteral("Тривалість"), QStringLiteral("Розбирання"), QStringLiteral("Збирання"),
            QStringLiteral("Як завершено")};
}

QString clockText(std::optional<qint64> seconds)
{
    return clock(seconds);
}

QList<QStringList> timesCells(const QList<Attempt>& attempts)
{
    QList<QStringList> cells;
    for (const Attempt* a : timesOrder(attempts))
        cells << attemptTimesCells(*a);
    return cells;
}

QString formatTimesTable(const QList<Attempt>& attempts)
{
    return columns(timesHeader(), timesCells(attempts), {false, false, false, false, true, true, true, false});
}

// Times go out as plain seconds for calculation, and a missing phase time as an empty cell, which
// cannot be mistaken for zero. writeTimesCsv writes the same columns from an AttemptList, so the
// two must change together.
QByteArray formatTimesCsv(const QList<Attempt>& attempts)
{
    QList<QStringList> lines{{QStringLiteral("учень"), QStringLiteral("група"), QStringLiteral("вид"),
                              QStringLiteral("початок"), QStringLiteral("тривалість, с"),
                              QStringLiteral("розбирання, с"), QStringLiteral("збирання, с"),
                              QStringLiteral("як завершено"), QStringLiteral("комп'ютер")}};
    auto number = [](std::optional<int> s) { return s ? QString::number(*s) : QString(); };
    for (const Attempt* a : timesOrder(attempts)) {
        const AttemptDetails& d = a->details;
        lines << QStringList{d.name,
                             d.group,
                             d.kind,
                             d.start.isValid() ? d.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(),
                             QString::number(d.seconds()),
                             number(phaseSeconds(d, ControlKindDisassembly)),
                             number(phaseSeconds(d, ControlKindAssembly)),
                             endedText(*a),
                             d.host};
    }
    return csvDocument(lines);
}

QByteArray formatTimesJson(const QList<Attempt>& attempts, const QList<Problem>& problems)
{
    QJsonArray out;
    for (const Attempt* a : timesOrder(attempts)) {
        const AttemptDetails& d = a->details;
        QJsonObject o{{QStringLiteral("name"), d.name},
                      {QStringLiteral("group"), d.group},
                      {QStringLiteral("kind"), d.kind},
                      {QStringLiteral("start"), d.start.isValid() ? QJsonValue{d.start.toString(Qt::ISODate)} : QJsonValue{}},
                      {QStringLiteral("seconds"), d.seconds()},
                      {QStringLiteral("ended"), endedText(*a)},
                      {QStringLiteral("host"), d.host},
                      {QStringLiteral("user"), d.user},
                      {QStringLiteral("file"), a->file},
                      {QStringLiteral("offset"), a->offset}};
        // Only practical attempts get a "phases" object. A phase without a time is kept with null,
        // which tells it from a phase that the attempt does not list.
        if (d.kind == PracticalKind) {
            QJsonObject phases;
            for (const PhaseDetails& p : d.phases)
                phases[p.phase] = p.seconds ? QJsonValue{*p.seconds} : QJsonValue{};
            o[u"phases"] = phases;
        }
        out.append(o);
    }
    return QJsonDocument{QJsonObject{{QStringLiteral("attempts"), out}, {QStringLiteral("problems"), problemsJson(problems)}}}.toJson();
}

namespace {

QStringList attemptTimesCells(const Attempt& a)
{
    const AttemptDetails& d = a.details;
    // Other kinds have no phases, so their two cells stay empty; a dash there means a practical
    // attempt whose phase time is not known.
    const bool practical = d.kind == PracticalKind;
    return QStringList{printable(d.name),
                       printable(d.group),
                       printable(d.kind),
                       startText(d),
                       clock(d.seconds()),
                       practical ? clock(phaseSeconds(d, ControlKindDisassembly)) : QString(),
                       practical ? clock(phaseSeconds(d, ControlKindAssembly)) : QString(),
                       endedText(a)};
}

QStringList apartCells(const Attempt& a)
{
    const AttemptDetails& d = a.details;
    return QStringList{printable(d.name), printable(d.group), printable(d.kind), startText(d),
                       clock(d.seconds()), doneText(a), endedText(a)};
}

QByteArray csvRow(const QStringList& cells)
{
    QStringList clean;
    for (const QString& c : cells)
        clean << printable(c);
    return csv::line(clean);
}

// Reads lines again where the first reading found them; a few files kept open.
class LineReader {
public:
    ~LineReader() { closeAll(); }
    // Fills line with exactly length bytes from the given offset, or returns false if the file
    // cannot be opened or ends too soon. Open files are remembered by number, so one number must
    // stand for the same path throughout.
    bool read(const QString& path, quint32 file, qint64 offset, quint32 length, QByteArray& line)
    {
        auto at = m_open.find(file);
        if (at == m_open.end()) {
            // At 64 open files all are closed, which keeps the process clear of its descriptor
            // limit. That invalidates the iterator, which the insert below sets anew.
            if (m_open.size() >= 64)
                closeAll();
            const QByteArray name = os::encodeName(path);
            int fd;
            do {
                // O_NONBLOCK keeps the open from waiting should the path now be a pipe. A failed
                // open is stored as a negative number too, so later lines of that file fail at
                // once without another try.
                fd = os::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            } while (fd < 0 && errno == EINTR);
            at = m_open.insert(file, fd);
        }
        if (*at < 0)
            return false;
        line.resize(length);
        qint64 done = 0;
        while (done < length) {
            // pread may return fewer bytes than asked, hence the loop. It also leaves the file
            // position alone, so lines can be read in any order. Zero means the file is now
            // shorter than at the first reading.
            const ssize_t n = os::pread(*at, line.data() + done, size_t(length - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    void closeAll()
    {
        for (int fd : std::as_const(m_open))
            if (fd >= 0)
                os::close(fd);
        m_open.clear();
    }
    QHash<quint32, int> m_open;
};

}  // namespace

// The choice made here fixes which columns are measured. The list must then go to the writer for
// those columns: the times table uses the Times widths, writeAttemptsApart the others.
AttemptList::AttemptList(Shows shows)
    : m_shows{shows}, m_widths{headerWidths(shows == Shows::Times ? TimesHeader : ApartHeader)}
{
}

AttemptList::~AttemptList() = default;

// Keeps a small key in place of the attempt, and widens the columns while the attempt is at hand.
// Group, name and kind are stored once per distinct combination and the key holds their number, so
// many attempts by one trainee share one entry.
void AttemptList::add(const Attempt& a)
{
    const AttemptDetails& d = a.details;
    const Who who{personKey(d.group), personKey(d.name), d.kind};
    auto at = m_whoAt.constFind(who);
    if (at == m_whoAt.cend()) {
        at = m_whoAt.insert(who, quint32(m_who.size()));
        m_who.push_back(who);
    }
    // Only the last file is compared, so attempts should come file by file. The numbers then
    // follow the reading order, which sort() uses to settle ties.
    if (m_files.isEmpty() || m_files.last() != a.file)
        m_files << a.file;
    // Checked at compile time: offsets fit in 32 bits, and a line's length leaves the flag bit
    // free for hasRecord. The size check guards against padding in the key, of which there is one
    // per attempt.
    static_assert(LargestDetailsFile <= std::numeric_limits<quint32>::max() && LongestDetailsLine < HasRecordBit
                  && sizeof(Key) == 28);
    const quint64 start = quint64(startOrder(d.start));
    // The 64-bit start is split into two halves, so the key needs no 8-byte alignment. The top
    // flag of the length field carries hasRecord and must be masked off before the length is used.
    m_keys.push_back(Key{quint32(start), quint32(start >> 32), *at, quint32(m_files.size() - 1), quint32(a.offset),
                         quint32(a.length) | (a.hasRecord ? HasRecordBit : 0u), a.hash});
    measure(m_widths, m_shows == Shows::Times ? attemptTimesCells(a) : apartCells(a));
    m_sorted = false;
}

// Ranks the distinct trainees first so that the slow Ukrainian comparison runs once per pair of
// them, and the attempts are then sorted by numbers alone. It replaces the who numbers in the keys
// by ranks and drops the names, so all attempts must be in before the first call.
void AttemptList::sort()
{
    if (m_sorted)
        return;
    // Each distinct trainee and kind ranked once; equal ranks, then the
    // start, then the order read (file, offset) order the attempts.
    std::vector<quint32> order(m_who.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](quint32 a, quint32 b) {
        const Who& x = m_who[a];
        const Who& y = m_who[b];
        return whoLess(x.group, x.name, x.kind, y.group, y.name, y.kind);
    });
    std::vector<quint32> rank(m_who.size());
    quint32 r = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            const Who& x = m_who[order[i - 1]];
            const Who& y = m_who[order[i]];
            // The rank grows only when the neighbour is truly less, so entries that compare equal
            // share a rank and their attempts are mixed by start time. With entries 2, 0, 1 in
            // order and 0 equal to 1, the ranks are 0 for entry 2 and 1 for the others.
            if (whoLess(x.group, x.name, x.kind, y.group, y.name, y.kind))
                ++r;
        }
        rank[order[i]] = r;
    }
    // Ranked: the names are no longer needed.
    for (Key& k : m_keys)
        k.who = rank[k.who];
    m_who = {};
    m_whoAt.clear();
    // A plain sort is enough: file and offset differ for different lines, so no two keys tie and
    // the result is fixed.
    std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
        if (a.who != b.who)
            return a.who < b.who;
        if (a.start() != b.start())
            return a.start() < b.start();
        if (a.file != b.file)
            return a.file < b.file;
        return a.offset < b.offset;
    });
    m_sorted = true;
}

// Sorts if needed, then reads each line again and passes its attempt on. One Attempt is reused for
// all, so the callback must copy what it wants to keep. A line that cannot be read, has changed or
// does not parse is reported in problems and skipped.
void AttemptList::each(const std::function<void(const Attempt&)>& attempt, QList<Problem>& problems)
{
    sort();
    LineReader reader;
    QByteArray line;
    Attempt a;
    for (const Key& k : m_keys) {
        const QString& file = m_files[k.file];
        // Without the mask, an attempt with a record would ask for a line far longer than the one
        // listed.
        const quint32 length = k.length & ~HasRecordBit;
        // The very line the first reading listed, or none: a log written
        // over between the readings gives no other attempt in its place.
        std::optional<AttemptDetails> d;
        if (reader.read(file, k.file, k.offset, length, line) && line.endsWith('\n')
            && detailsLineHash(line) == k.hash)
            d = fromJsonLine(line);
        if (!d) {
            problems << Problem{file, k.offset, QStringLiteral("рядок змінився під час читання, пропущено")};
            continue;
        }
        a.file = file;
        a.offset = k.offset;
        a.length = length;
        a.hash = k.hash;
        a.details = std::move(*d);
        a.hasRecord = (k.length & HasRecordBit) != 0;
        attempt(a);
    }
}

// The widths were gathered as the attempts were added, so the header can go out before any line is
// read again and memory holds one row at a time.
void writeTimesTable(AttemptList& attempts, const TextOut& out, QList<Problem>& problems)
{
    const QList<qsizetype> width = attempts.widths();
    out(columnsLine(TimesHeader, width, TimesRight).toUtf8());
    attempts.each([&](const Attempt& a) { out(columnsLine(attemptTimesCells(a), width, TimesRight).toUtf8()); }, problems);
}

void writeTimesCsv(AttemptList& attempts, const TextOut& out, QList<Problem>& problems)
{
    out(QByteArray(csv::ByteOrderMark)
        + csvRow({QStringLiteral("учень"), QStringLiteral("група"), QStringLiteral("вид"), QStringLiteral("початок"),
                  QStringLiteral("тривалість, с"), QStringLiteral("розбирання, с"), QStringLiteral("збирання, с"),
                  QStringLiteral("як завершено"), QStringLiteral("комп'ютер")}));
    auto number = [](std::optional<int> s) { return s ? QString::number(*s) : QString(); };
    attempts.each(
        [&](const Attempt& a) {
            const AttemptDetails& d = a.details;
            out(csvRow({d.name, d.group, d.kind,
                        d.start.isValid() ? d.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(),
                        QString::number(d.seconds()), number(phaseSeconds(d, ControlKindDisassembly)),
                        number(phaseSeconds(d, ControlKindAssembly)), endedText(a), d.host}));
        },
        problems);
}

void writeTimesJson(AttemptList& attempts, const TextOut& out, QList<Problem>& problems)
{
    // The document Qt would write whole, written an attempt at a time: each
    // object as Qt writes it alone, moved in to its depth in the array.
    bool first = true;
    attempts.each(
        [&](const Attempt& a) {
            const AttemptDetails& d = a.details;
            QJsonObject o{{QStringLiteral("name"), d.name},
                          {QStringLiteral("group"), d.group},
                          {QStringLiteral("kind"), d.kind},
                          {QStringLiteral("start"), d.start.isValid() ? QJsonValue{d.start.toString(Qt::ISODate)} : QJsonValue{}},
                          {QStringLiteral("seconds"), d.seconds()},
                          {QStringLiteral("ended"), endedText(a)},
                          {QStringLiteral("host"), d.host},
                          {QStringLiteral("user"), d.user},
                          {QStringLiteral("file"), a.file},
                          {QStringLiteral("offset"), a.offset}};
            if (d.kind == PracticalKind) {
                QJsonObject phases;
                for (const PhaseDetails& p : d.phases)
                    phases[p.phase] = p.seconds ? QJsonValue{*p.seconds} : QJsonValue{};
                o[u"phases"] = phases;
            }
            QByteArray object = QJsonDocument{o}.toJson();
            object.chop(1);  // its newline
            // Line breaks inside JSON strings are escaped, so the breaks replaced here are only
            // those of the layout. Eight spaces are the depth of an object inside the array.
            object.replace("\n", "\n        ");
            out((first ? QByteArrayLiteral("{\n    \"attempts\": [\n        ") : QByteArrayLiteral(",\n        "))
                + object);
            first = false;
        },
        problems);
    // Built after the loop, because each() adds the lines it had to skip to problems. It is the
    // whole document with an empty list.
    const QByteArray whole = QJsonDocument{
        QJsonObject{{QStringLiteral("attempts"), QJsonArray{}}, {QStringLiteral("problems"), problemsJson(problems)}}}
                                 .toJson();
    // No attempt was written, so nothing has gone out yet and the document with the empty list is
    // the full output.
    if (first) {
        out(whole);
        return;
    }
    // Must match Qt's layout of an empty array to the letter. What follows it in the document,
    // from the comma before "problems" to the closing brace, is written after the array's own
    // closing bracket.
    const QByteArray emptyList = "\"attempts\": [\n    ]";
    out("\n    ]" + whole.mid(whole.indexOf(emptyList) + emptyList.size()));
}

// A text stored earlier by lighten() wins, since the lists it was counted from are then gone.
QString doneText(const Attempt& a)
{
    if (!a.done.isNull())
        return a.done;
    const AttemptDetails& d = a.details;
    // What the trainee got through: answers, or stages passed (the
    // stage on the screen when it was broken off is not passed).
    int answered = 0;
    for (const AskedQuestion& q : d.questions)
        answered += q.judged ? 1 : 0;
    int stages = 0;
    // Each phase has one entry in stageMisses per stage reached. A broken-off attempt with 4 and 2
    // entries reached 6 stages and passed 5; the floor at 0 covers one that reached none.
    for (const PhaseDetails& p : d.phases)
        stages += int(p.stageMisses.size());
    if (d.ended == EndedAbandoned)
        stages = std::max(0, stages - 1);
    return d.kind == PracticalKind ? QStringLiteral("стадій пройдено: %1").arg(stages)
                                   : QStringLiteral("відповідей: %1").arg(answered);
}

// Drops the bulky lists of an attempt that is to be kept in memory. The text must be made first,
// as doneText counts from those lists, and any question tally must be taken before this call.
void lighten(Attempt& a)
{
    a.done = doneText(a);
    a.details.questions = {};
    for (PhaseDetails& p : a.details.phases)
        p.stageMisses = {};
}

// Picks out the attempts without a record itself and gives an empty text when there are none, so
// no heading stands over an empty table.
QString formatAttemptsApart(const QList<Attempt>& attempts)
{
    QList<Attempt> apart;
    for (const Attempt& a : attempts)
        if (!a.hasRecord)
            apart << a;
    if (apart.isEmpty())
        return {};
    QList<QStringList> cells;
    for (const Attempt* a : timesOrder(apart)) {
        const AttemptDetails& d = a->details;
        const QString done = doneText(*a);
        cells << QStringList{printable(d.name), printable(d.group), printable(d.kind), startText(d),
                             clock(d.seconds()), done, endedText(*a)};
    }
    return QStringLiteral("\nСпроби без балу (перервані або без запису в журналі результатів):\n") +
           columns({QStringLiteral("Учень"), QStringLiteral("Група"), QStringLiteral("Вид"),
                    QStringLiteral("Початок"), QStringLiteral("Тривалість"), QStringLiteral("Зроблено"),
                    QStringLiteral("Як завершено")},
                   cells, {false, false, false, false, true, false, false});
}

// Unlike formatAttemptsApart, it does not test hasRecord: the caller must have added only attempts
// without a record.
void writeAttemptsApart(AttemptList& attempts, const TextOut& out, QList<Problem>& problems)
{
    if (attempts.isEmpty())
        return;
    const QList<qsizetype> width = attempts.widths();
    out((QStringLiteral("\nСпроби без балу (перервані або без запису в журналі результатів):\n")
         + columnsLine(ApartHeader, width, ApartRight))
            .toUtf8());
    attempts.each([&](const Attempt& a) { out(columnsLine(apartCells(a), width, ApartRight).toUtf8()); }, problems);
}

// Takes the list by value because it sorts it. 55, 30, 40 gives 40; 30 and 41 give 35, as the mean
// of the middle two is cut to whole seconds. An empty list gives no value, which clock() shows as
// a dash.
std::optional<int> medianSeconds(QList<int> seconds)
{
    if (seconds.isEmpty())
        return std::nullopt;
    std::sort(seconds.begin(), seconds.end());
    const qsizetype n = seconds.size();
    return n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
}

// Spellings of a group that share a personKey are counted together, under the spelling met first.
// Questions are offered from any attempt and the tally keeps the theory ones. Times come only from
// finished practical attempts, so broken-off ones do not pull the median down.
void GroupStatistics::add(const Attempt& a)
{
    const QString key = personKey(a.details.group);
    auto it = m_groups.find(key);
    if (it == m_groups.end()) {
        it = m_groups.insert(key, Group{});
        it->shownName = a.details.group.simplified();
    }
    it->questions.add(a.details);
    if (a.details.kind != PracticalKind || a.details.ended != EndedFinished)
        return;
    if (const auto s = phaseSeconds(a.details, ControlKindDisassembly))
        it->take << *s;
    if (const auto s = phaseSeconds(a.details, ControlKindAssembly))
        it->put << *s;
}

QString GroupStatistics::html() const
{
    // Groups in Ukrainian order, as the register's sections go.
    QList<QString> keys = m_groups.keys();
    std::sort(keys.begin(), keys.end(), lessUkrainian);

    QString page;
    for (const QString& key : keys) {
        const Group& group = m_groups[key];
        QList<QuestionRow> hardest = group.questions.rows();
        // The rows are already sorted by share of mistakes and remove_if keeps that order, so
        // cutting to five leaves the hardest. Questions nobody got wrong are removed first and
        // cannot fill the list.
        hardest.erase(std::remove_if(hardest.begin(), hardest.end(), [](const QuestionRow& r) { return r.wrong == 0; }),
                      hardest.end());
        if (hardest.size() > 5)
            hardest.resize(5);
        const QList<int>& take = group.take;
        const QList<int>& put = group.put;
        // A group with no mistakes and no practical times gets no section, so no bare heading is
        // printed.
        if (hardest.isEmpty() && take.isEmpty() && put.isEmpty())
            continue;

        // The namespace is spelled out because the member function html() hides the escaping
        // function of the same name here.
        const QString name = group.shownName.isEmpty() ? QStringLiteral("(групу не вказано)") : journal::html(group.shownName);
        page += QStringLiteral("<section class=\"group stats\">\n<h2>Група %1: подробиці спроб</h2>\n").arg(name);
        if (!hardest.isEmpty()) {
            page += QStringLiteral("<h3>Найважчі питання</h3>\n<table>\n<thead><tr><th>№</th><th>Питання</th>"
                                   "<th class=\"score\">Задано</th><th class=\"score\">Неправильно</th>"
                                   "<th class=\"score\">Частка помилок</th></tr></thead>\n<tbody>\n");
            int n = 0;
            for (const QuestionRow& r : hardest)
                page += QStringLiteral("<tr><td class=\"n\">%1</td><td class=\"name\">%2</td><td class=\"score\">%3</td>"
                                       "<td class=\"score\">%4</td><td class=\"score\">%5%</td></tr>\n")
                            .arg(++n)
                            .arg(journal::html(r.question))
                            .arg(r.asked)
                            .arg(r.wrong)
                            .arg(qRound(r.wrongShare() * 100));
            page += QStringLiteral("</tbody>\n</table>\n");
        }
        if (!take.isEmpty() || !put.isEmpty()) {
            page += QStringLiteral("<p>Практичний контроль, середній (медіанний) час за %1 завершеними спробами: "
                                   "розбирання %2, збирання %3 (хв:с).</p>\n")
                        .arg(std::max(take.size(), put.size()))
                        .arg(clock(medianSeconds(take)), clock(medianSeconds(put)));
        }
        page += QStringLiteral("</section>\n");
    }
    return page;
}

QString statisticsHtml(const QList<Attempt>& attempts)
{
    GroupStatistics statistics;
    for (const Attempt& a : attempts)
        statistics.add(a);
    return statistics.html();
}

}  // namespace dpu::journal
