#include "core/attempt_details.h"
#include "core/platform.h"

#include "core/bounded_read.h"
#include "core/io_error.h"
#include "core/termination_hold.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

namespace dpu {

namespace {

std::function<QDateTime()>& clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QString isoTime(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    // With the offset from UTC, so times from machines in other zones (or
    // either side of a clock change) still compare.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonValue optionalInt(const std::optional<int>& v)
{
    return v ? QJsonValue{*v} : QJsonValue{};
}

std::optional<int> intOf(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toInt();
}

[[noreturn]] void throwErrno(int errorNumber)
{
    throw InOutError::fromErrno(errorNumber);
}

class Closer {
public:
    Closer(FileCalls& calls, int fd) : m_calls{calls}, m_fd{fd} {}
    ~Closer()
    {
        m_calls.unlock(m_fd);
        m_calls.close(m_fd);
    }
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;

private:
    FileCalls& m_calls;
    int m_fd;
};

// Where the last whole line ends: after the last newline, 0 for none.
off_t endOfLastLine(int fd, off_t size)
{
    char buffer[4096];
    off_t at = size;
    while (at > 0) {
        const off_t from = at > static_cast<off_t>(sizeof buffer) ? at - static_cast<off_t>(sizeof buffer) : 0;
        const ssize_t n = os::pread(fd, buffer, static_cast<size_t>(at - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throwErrno(n < 0 ? errno : EIO);
        for (ssize_t i = n; i > 0; --i)
            if (buffer[i - 1] == '\n')
                return from + i;
        at = from;
    }
    return 0;
}

}  // namespace

QString detailsPathFor(const QString& resultsPath)
{
    QString path = resultsPath;
    if (path.endsWith(QStringLiteral(".bn")))
        path.chop(3);
    return path + QStringLiteral(".details");
}

qint64 AttemptDetails::seconds() const
{
    if (storedSeconds)
        return *storedSeconds;
    if (!start.isValid() || !end.isValid())
        return 0;
    return std::max<qint64>(0, start.secsTo(end));
}

QDateTime detailsNow()
{
    const auto& clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setDetailsClock(std::function<QDateTime()> clock)
{
    clockSlot() = std::move(clock);
}

QString machineName()
{
    return QSysInfo::machineHostName();
}

QByteArray toJsonLine(const AttemptDetails& d)
{
    QJsonObject o;
    o[u"name"] = d.name;
    o[u"group"] = d.group;
    o[u"kind"] = d.kind;
    o[u"date"] = d.date;
    o[u"ended"] = d.ended;
    o[u"recorded"] = d.recorded;
    QJsonArray records;
    for (const RecordRef& r : d.records)
        records.append(QJsonObject{{QStringLiteral("kind"), r.kind}, {QStringLiteral("date"), r.date}, {QStringLiteral("score"), r.score}});
    o[u"records"] = records;
    o[u"start"] = isoTime(d.start);
    o[u"end"] = isoTime(d.end);
    o[u"seconds"] = d.seconds();
    o[u"host"] = d.host;
    o[u"user"] = d.user;
    if (d.kind == PracticalKind) {
        QJsonArray phases;
        for (const PhaseDetails& p : d.phases) {
            QJsonArray stages;
            for (const auto& [stage, misses] : p.stageMisses)
                stages.append(QJsonObject{{QStringLiteral("stage"), stage}, {QStringLiteral("misses"), misses}});
            phases.append(QJsonObject{{QStringLiteral("phase"), p.phase},
                                      {QStringLiteral("seconds"), optionalInt(p.seconds)},
                                      {QStringLiteral("stages"), stages},
                                      {QStringLiteral("safety_used"), p.safetyUsed},
                                      {QStringLiteral("safety_done"), p.safetyDone}});
        }
        o[u"phases"] = phases;
    } else {
        o[u"timed_out"] = d.timedOut;
        QJsonArray questions;
        for (const AskedQuestion& q : d.questions) {
            questions.append(QJsonObject{{QStringLiteral("text"), q.text},
                                         {QStringLiteral("asked"), q.asked},
                                         {QStringLiteral("answered"), q.judged},
                                         {QStringLiteral("answer"), optionalInt(q.answer)},
                                         {QStringLiteral("answer_text"), q.answerText},
                                         {QStringLiteral("right"), q.right ? QJsonValue{*q.right} : QJsonValue{}},
                                         {QStringLiteral("put_off"), q.putOff}});
        }
        o[u"questions"] = questions;
    }
    return QJsonDocument{o}.toJson(QJsonDocument::Compact) + '\n';
}

std::optional<AttemptDetails> fromJsonLine(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o[u"name"].isString() || !o[u"kind"].isString() || !o[u"ended"].isString())
        return std::nullopt;
    AttemptDetails d;
    d.name = o[u"name"].toString();
    d.group = o[u"group"].toString();
    d.kind = o[u"kind"].toString();
    d.date = o[u"date"].toString();
    d.ended = o[u"ended"].toString();
    d.recorded = o[u"recorded"].toBool();
    for (const QJsonValue& v : o[u"records"].toArray()) {
        const QJsonObject r = v.toObject();
        d.records << RecordRef{r[u"kind"].toString(), r[u"date"].toString(), r[u"score"].toInt()};
    }
    d.start = QDateTime::fromString(o[u"start"].toString(), Qt::ISODate);
    d.end = QDateTime::fromString(o[u"end"].toString(), Qt::ISODate);
    // A figure out of any attempt's range is no duration (a damaged line).
    if (const double s = o[u"seconds"].toDouble(-1); s >= 0 && s < 1e9)
        d.storedSeconds = static_cast<qint64>(s);
    d.host = o[u"host"].toString();
    d.user = o[u"user"].toString();
    d.timedOut = o[u"timed_out"].toBool();
    for (const QJsonValue& v : o[u"questions"].toArray()) {
        const QJsonObject q = v.toObject();
        AskedQuestion a;
        a.text = q[u"text"].toString();
        a.asked = q[u"asked"].toBool();
        a.judged = q[u"answered"].toBool();
        a.answer = intOf(q[u"answer"]);
        a.answerText = q[u"answer_text"].toString();
        if (q[u"right"].isBool())
            a.right = q[u"right"].toBool();
        a.putOff = q[u"put_off"].toInt();
        d.questions << a;
    }
    for (const QJsonValue& v : o[u"phases"].toArray()) {
        const QJsonObject p = v.toObject();
        PhaseDetails phase;
        phase.phase = p[u"phase"].toString();
        phase.seconds = intOf(p[u"seconds"]);
        for (const QJsonValue& s : p[u"stages"].toArray())
            phase.stageMisses << std::pair{s[u"stage"].toInt(), s[u"misses"].toInt()};
        phase.safetyUsed = p[u"safety_used"].toBool();
        phase.safetyDone = p[u"safety_done"].toBool();
        d.phases << phase;
    }
    return d;
}

void appendDetailsLine(const QString& path, const QByteArray& line, FileCalls& calls, LockWait wait)
{
    const QByteArray name = os::encodeName(path);
    if (name.isEmpty() || name.contains('\0'))
        throw InOutError{InOutError::InvalidFilename};
    // Created by the program when missing. Never through a symbolic link: the
    // folder may be shared, and a link planted there would make the program
    // write into a file of the trainee's choosing.
    int fd;
    do {
        fd = os::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0640);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwErrno(errno == ELOOP ? EACCES : errno);
    const Closer closer{calls, fd};
    FileStat st {};
    if (calls.fstat(fd, &st) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw InOutError{InOutError::FileAccessDenied};

    std::chrono::milliseconds waited{0};
    while (calls.tryLock(fd) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throwErrno(errno);
        if (waited >= wait.limit)
            throw InOutError{InOutError::FileLocked};
        calls.sleep(wait.step);
        waited += wait.step;
    }
    if (calls.fstat(fd, &st) != 0)
        throwErrno(errno);

    const TerminationHold hold;
    // A line torn by a writer that died mid-write would glue itself to ours.
    const off_t end = endOfLastLine(fd, st.st_size);
    if (end != st.st_size && calls.ftruncate(fd, end) != 0)
        throwErrno(errno);
    int failure = writeAllAt(calls, fd, line.constData(), static_cast<std::size_t>(line.size()), end);
    if (failure == 0 && calls.fdatasync(fd) != 0)
        failure = errno;
    if (failure != 0) {
        calls.ftruncate(fd, end);
        if (failure < 0)
            throw InOutError{InOutError::DiskFull};
        throwErrno(failure);
    }
}

DetailsRead readDetailsFile(const QString& path)
{
    QList<DetailsLine> lines;
    DetailsRead read = readDetailsLines(path, [&lines](DetailsLine&& line) { lines << std::move(line); });
    read.lines = std::move(lines);
    return read;
}

quint32 detailsLineHash(QByteArrayView line)
{
    // A fixed seed: the same bytes give the same number in both readings.
    const size_t h = qHash(line, size_t{0x5dcb1});
    return quint32(h ^ (quint64(h) >> 32));
}

DetailsRead readDetailsLines(const QString& path, const std::function<void(DetailsLine&&)>& each)
{
    DetailsRead read;
    const QByteArray name = os::encodeName(path);
    FileStat st {};
    // Not there, or its folder may not be searched: then the results log
    // beside it cannot be reached either, and that is what is reported.
    if (os::lstat(name.constData(), &st) != 0)
        return read;
    read.exists = true;
    // What a pupil may put at the name must not stall or flood the reader:
    // never a link, FIFO or device, and a bounded size.
    BoundedFile file;
    if (!file.open(path, LargestDetailsFile, BoundedFile::Links::Refuse)) {
        switch (file.refusal()) {
        case BoundedFile::Refusal::Link:
            read.problems << DetailsProblem{-1, QStringLiteral("це посилання, а не файл подробиць")};
            break;
        case BoundedFile::Refusal::NotRegular:
            read.problems << DetailsProblem{-1, QStringLiteral("це не звичайний файл, не прочитано")};
            break;
        case BoundedFile::Refusal::TooLarge:
            read.problems << DetailsProblem{
                -1, QStringLiteral("файл завеликий (%1 байтів), не прочитано").arg(file.size())};
            break;
        default:
            read.problems << DetailsProblem{-1, QStringLiteral("не вдалося прочитати: %1")
                                                    .arg(QString::fromLocal8Bit(std::strerror(file.errorNumber())))};
        }
        return read;
    }
    // Line by line: a log of years of classes need not fit in memory. One
    // buffer for every line: a buffer of a megabyte made per line would cost
    // more than the line. A line too long to be a details object (a power
    // cut's run of NUL bytes) is skipped, and the lines after it are read.
    QByteArray buffer(LongestDetailsLine + 1, Qt::Uninitialized);
    int failure = 0;
    auto readLine = [&]() -> QByteArray {
        // At most LongestDetailsLine + 1 bytes: one more than the longest
        // line tells a line that is too long.
        const qint64 n = file.readLine(buffer.data(), LongestDetailsLine + 1);
        if (n < 0)
            failure = errno;
        return n <= 0 ? QByteArray{} : QByteArray::fromRawData(buffer.constData(), n);
    };
    qint64 offset = 0;
    while (!file.atEnd()) {
        const QByteArray line = readLine();
        const qint64 at = offset;
        offset += line.size();
        if (line.isEmpty())
            break;
        if (line.size() > LongestDetailsLine) {
            read.problems << DetailsProblem{at, QStringLiteral("задовгий рядок, пропущено")};
            bool ended = line.endsWith('\n');
            while (!ended && !file.atEnd()) {
                const QByteArray rest = readLine();
                if (rest.isEmpty())
                    break;
                offset += rest.size();
                ended = rest.endsWith('\n');
            }
            continue;
        }
        if (!line.endsWith('\n')) {
            read.problems << DetailsProblem{at, QStringLiteral("неповний останній рядок (запис перервано), пропущено")};
            break;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (auto d = fromJsonLine(line))
            each(DetailsLine{at, std::move(*d), line.size(), detailsLineHash(line)});
        else
            read.problems << DetailsProblem{at, QStringLiteral("рядок не є записом подробиць, пропущено")};
    }
    // A disk or network error is no end of the log.
    if (failure != 0)
        read.problems << DetailsProblem{offset, QStringLiteral("не вдалося прочитати: %1")
                                                    .arg(QString::fromLocal8Bit(std::strerror(failure)))};
    return read;
}

}  // namespace dpu
