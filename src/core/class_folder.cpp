#include "core/class_folder.h"
#include "core/platform.h"

#include "core/attempt_details.h"
#include "core/bounded_read.h"
#include "core/output_file.h"
#include "core/result_record.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <cstring>

namespace dpu {

namespace {

QString errnoText(int errorNumber)
{
    return systemErrorText(errorNumber);
}

// Where the whole units of `data` end: records of 95 bytes, or lines.
qsizetype wholeLength(const QByteArray& data, bool records, qsizetype upTo = -1)
{
    const qsizetype n = upTo < 0 ? data.size() : std::min(upTo, data.size());
    if (records)
        return n - n % static_cast<qsizetype>(ResultRecordSize);
    return n == 0 ? 0 : data.lastIndexOf('\n', n - 1) + 1;
}

int unitsIn(const QByteArray& data, bool records)
{
    return static_cast<int>(records ? data.size() / static_cast<qsizetype>(ResultRecordSize) : data.count('\n'));
}

bool readAll(int fd, QByteArray& out)
{
    out.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = os::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, n);
        at += n;
    }
}

// The whole file at path as it was when opened, never through a link nor
// from a FIFO or a device (which would stall the move); empty, or why not
// ("path: reason").
QString readFile(const QString& path, QByteArray& out)
{
    out.clear();
    BoundedFile file;
    if (!file.open(path, std::numeric_limits<qint64>::max(), BoundedFile::Links::Refuse)) {
        if (file.refusal() == BoundedFile::Refusal::NotRegular)
            return QStringLiteral("%1: це %2, а не файл").arg(path, output::notRegularText(file.mode()));
        return QStringLiteral("%1: %2").arg(path, errnoText(file.refusal() == BoundedFile::Refusal::Link
                                                               ? ELOOP
                                                               : file.errorNumber()));
    }
    if (!file.readAll(out))
        return QStringLiteral("%1: %2").arg(path, errnoText(errno));
    return {};
}

void syncFolder(const QString& folder)
{
    os::syncFolder(os::encodeName(folder).constData());
}

// A small file written whole through output::OutputFile: a file replaced
// keeps its mode, a new one gets newFileMode less the umask. False with errno
// set on failure.
bool writeWhole(const QString& path, const QByteArray& bytes, unsigned newFileMode = 0666)
{
    output::OutputFile file{path, newFileMode};
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    errno = file.errorNumber();
    return false;
}

class LockedFile {
public:
    LockedFile(FileCalls& calls, int fd) : m_calls{calls}, m_fd{fd} {}
    ~LockedFile()
    {
        if (m_locked)
            m_calls.unlock(m_fd);
        m_calls.close(m_fd);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Waits for the program's own append lock as long as the program would.
    bool lock()
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (m_calls.tryLock(m_fd) == 0) {
                m_locked = true;
                return true;
            }
            if (errno != EAGAIN && errno != EACCES)
                return false;
            m_calls.sleep(std::chrono::milliseconds{50});
        }
        errno = EAGAIN;
        return false;
    }

private:
    FileCalls& m_calls;
    int m_fd;
    bool m_locked{false};
};

void noStop(MoveStep) {}

// One file's move (see moveWaitingRecords); `moved` gets the units moved.
QString moveFile(const QString& local, const QString& destination, const QString& name, bool records,
                 const std::function<void(MoveStep)>& stop, FileCalls& calls, int& moved)
{
    moved = 0;
    const QString source = local + u'/' + name;
    const QString batch = source + QStringLiteral(".waiting");
    const QString place = source + QStringLiteral(".waiting-at");
    auto failed = [&](const QString& what, int errorNumber) {
        return QStringLiteral("%1: %2").arg(what, errnoText(errorNumber));
    };

    FileStat st {};
    if (os::lstat(os::encodeName(batch).constData(), &st) != 0) {
        // No batch set aside yet: the local file's whole records become one.
        if (os::lstat(os::encodeName(source).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return {};
        QByteArray waiting;
        if (const QString why = readFile(source, waiting); !why.isEmpty())
            return why;
        if (wholeLength(waiting, records) == 0)
            return {};
        // A place noted for an earlier batch belongs to a finished move.
        os::unlink(os::encodeName(place).constData());
        if (os::link(os::encodeName(source).constData(), os::encodeName(batch).constData()) != 0)
            return failed(batch, errno);
        syncFolder(local);
        stop(MoveStep::BatchTaken);
        if (!writeWhole(source, {}))  // it keeps its mode
            return failed(source, errno);
        syncFolder(local);
        stop(MoveStep::LocalEmptied);
    }

    // Cut short between setting the batch aside and emptying the local file:
    // both names still lead to the batch, which must not be taken twice.
    FileStat batchSt {};
    FileStat sourceSt {};
    if (os::lstat(os::encodeName(batch).constData(), &batchSt) == 0 &&
        os::lstat(os::encodeName(source).constData(), &sourceSt) == 0 && batchSt.st_ino == sourceSt.st_ino &&
        batchSt.st_dev == sourceSt.st_dev) {
        if (!writeWhole(source, {}))
            return failed(source, errno);
        syncFolder(local);
    }

    QByteArray data;
    if (const QString why = readFile(batch, data); !why.isEmpty())
        return why;
    data.truncate(wholeLength(data, records));

    if (!records) {
        // The program makes its details file when it first needs it.
        const int made = os::open(os::encodeName(destination).constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
        if (made >= 0)
            os::close(made);
    }
    const int fd = calls.open(os::encodeName(destination).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failed(destination, errno);
    LockedFile file{calls, fd};
    if (!file.lock())
        return failed(destination, errno);
    QByteArray current;
    if (!readAll(fd, current))
        return failed(destination, errno);

    // Where the batch goes, noted before a byte is written, so that a move
    // cut short is finished at the same place and never written twice.
    qsizetype at = -1;
    QByteArray noted;
    if (readFile(place, noted).isEmpty()) {
        bool ok = false;
        at = noted.trimmed().toLongLong(&ok);
        if (!ok || at < 0)
            at = -1;
    }
    if (at < 0) {
        at = wholeLength(current, records);
        // Whatever was at the name is no place noted (not read above): a new
        // file, never written through a link.
        os::unlink(os::encodeName(place).constData());
        if (!writeWhole(place, QByteArray::number(at) + '\n', 0644))
            return failed(place, errno);
        syncFolder(local);
        stop(MoveStep::PlaceNoted);
    }

    // How much of the batch is already there (a move cut short after or
    // while writing).
    qsizetype matched = 0;
    if (at <= current.size()) {
        const qsizetype limit = std::min(data.size(), current.size() - at);
        while (matched < limit && data[matched] == current[at + matched])
            ++matched;
        matched = wholeLength(data, records, matched);
    }
    if (matched < data.size()) {
        qsizetype writeAt = wholeLength(current, records);
        // Nothing whole after the part already there: carry on right after
        // it, over any torn rest. Otherwise others have written since: the
        // rest goes after their records.
        if (at <= current.size() && wholeLength(current.mid(at + matched), records) == 0)
            writeAt = at + matched;
        stop(MoveStep::BeforeWrite);
        const QByteArray rest = data.mid(matched);
        bool ok = calls.ftruncate(fd, writeAt) == 0;
        for (qsizetype done = 0; ok && done < rest.size();) {
            const ssize_t n = calls.pwrite(fd, rest.constData() + done, static_cast<size_t>(rest.size() - done),
                                           writeAt + done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (n == 0)
                errno = ENOSPC;
            done += n > 0 ? n : 0;
        }
        ok = ok && calls.fdatasync(fd) == 0;
        if (!ok) {
            const int saved = errno;
            calls.ftruncate(fd, writeAt);
            return failed(destination, saved);
        }
        stop(MoveStep::Written);
    }
    moved = unitsIn(data, records);
    // The batch goes first: with it gone, the noted place is never used again.
    if (os::unlink(os::encodeName(batch).constData()) != 0)
        return failed(batch, errno);
    syncFolder(local);
    stop(MoveStep::BatchDropped);
    os::unlink(os::encodeName(place).constData());
    return {};
}

}  // namespace

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("диск заповнено");
    case EDQUOT:
        return QStringLiteral("вичерпано квоту на диску");
    case EROFS:
        return QStringLiteral("теку змонтовано лише для читання");
    case ENOENT:
        return QStringLiteral("немає такого файлу чи теки");
    case EACCES:
    case EPERM:
        return QStringLiteral("немає доступу");
    case ELOOP:
        return QStringLiteral("на місці файлу — посилання");
    case EIO:
        return QStringLiteral("помилка читання чи запису (збій диска або мережі)");
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENETUNREACH:
        return QStringLiteral("мережевий диск недоступний");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

namespace {

QString ownerName(const FileStat& st)
{
    return os::ownerName(st);
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("посилання");
    if (S_ISREG(mode))
        return QStringLiteral("файл");
    return output::notRegularText(mode);
}

// The entries of a folder opened without following a link; false when it
// cannot be listed (errno set).
bool listFolder(const QString& path, QStringList& names)
{
    return os::listFolder(os::encodeName(path).constData(), names);
}

}  // namespace

ClassScan scanClass(const QString& folder)
{
    ClassScan scan;
    const QString results = classResultsFolder(folder);
    FileStat st {};
    if (os::lstat(os::encodeName(results).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return scan;
    auto problem = [&](const QString& path, const QString& message) { scan.problems.append({path, message}); };
    // The teacher's files at the top stand in for the installed ones only
    // where the trainees can read them: a question file copied with mode
    // 0600 (an ACL mask of ---) would send every launcher back to the
    // installed questions.
    QStringList top;
    if (listFolder(folder, top)) {
        for (const QString& name : top) {
            const QString path = folder + u'/' + name;
            if (name.endsWith(u'~') || name.endsWith(QLatin1String(".conf")) ||
                os::lstat(os::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (!os::othersMayRead(st))
                problem(path, QStringLiteral("учні не можуть прочитати цей файл (права %1), тож програма його не "
                                             "використає; дозвольте читання: chmod g+r,o+r")
                                  .arg(QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0')));
        }
    }
    QStringList trainees;
    if (!listFolder(results, trainees)) {
        problem(results, QStringLiteral("не вдалося прочитати теку: %1").arg(systemErrorText(errno)));
        return scan;
    }
    for (const QString& trainee : trainees) {
        const QString path = results + u'/' + trainee;
        if (os::lstat(os::encodeName(path).constData(), &st) != 0) {
            problem(path, QStringLiteral("не вдалося прочитати: %1").arg(systemErrorText(errno)));
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            problem(path, QStringLiteral("%1 на місці теки учня (теки учнів створює dpu-class-setup)")
                              .arg(kindOf(st.st_mode)));
            continue;
        }
        const FileStat folder = st;
        if (os::FilesHaveOwners && ownerName(folder) != trainee) {
            problem(path, QStringLiteral("тека належить користувачеві %1, а не %2 (її створила не dpu-class-setup)")
                              .arg(ownerName(folder), trainee));
            continue;
        }
        QStringList names;
        if (!listFolder(path, names)) {
            problem(path, QStringLiteral("не вдалося прочитати теку учня: %1").arg(systemErrorText(errno)));
            continue;
        }
        for (const QString& name : names) {
            const QString file = path + u'/' + name;
            if (os::lstat(os::encodeName(file).constData(), &st) != 0) {
                problem(file, QStringLiteral("не вдалося прочитати: %1").arg(systemErrorText(errno)));
                continue;
            }
            const bool results = name.endsWith(QLatin1String(ClassResultsSuffix));
            const bool details = name.endsWith(QStringLiteral(".details"));
            if (!results && !details) {
                problem(file, QStringLiteral("зайвий запис (%1) у теці учня").arg(kindOf(st.st_mode)));
                continue;
            }
            if (!S_ISREG(st.st_mode)) {
                problem(file, QStringLiteral("це %1, а не файл результатів").arg(kindOf(st.st_mode)));
                continue;
            }
            if (os::FilesHaveOwners && st.st_uid != folder.st_uid) {
                problem(file, QStringLiteral("файл належить користувачеві %1, а не %2")
                                  .arg(ownerName(st), trainee));
                continue;
            }
            if (results)
                scan.files << file;
        }
    }
    return scan;
}

QStringList classResultFiles(const QString& folder)
{
    return scanClass(folder).files;
}

QString letTraineesRead(const QString& classFolder, const QStringList& names)
{
    FileStat st {};
    if (os::stat(os::encodeName(classResultsFolder(classFolder)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    QStringList failed;
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(u'/'))
            continue;
        const QByteArray path = os::encodeName(classFolder + u'/' + name);
        // Never through a link: only the teacher's own files get the mode.
        const int fd = os::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                failed << QStringLiteral("%1 (%2)").arg(name, systemErrorText(errno));
            continue;
        }
        const bool regular = os::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // Group and others may read (0044); Windows leaves it to the folder's rights.
        const unsigned wanted = (st.st_mode & 07777) | 0044;
        if (regular && wanted != (st.st_mode & 07777) && os::fchmod(fd, wanted) != 0)
            failed << QStringLiteral("%1 (%2)").arg(name, systemErrorText(errno));
        os::close(fd);
    }
    if (failed.isEmpty())
        return {};
    return QStringLiteral("учні не зможуть прочитати: %1; дозвольте читання (chmod g+r,o+r) або попросіть "
                          "власника файлу")
        .arg(failed.join(QStringLiteral(", ")));
}

QString prepareClassResultsFile(const QString& classFolder, const QString& user, const QString& host)
{
    FileStat st {};
    if (os::stat(os::encodeName(classFolder).constData(), &st) != 0)
        return systemErrorText(errno);
    // A folder the account may not search hides what is in it: that, and
    // not a missing results folder, is what the teacher must mend.
    if (os::canSearch(os::encodeName(classFolder).constData()) != 0)
        return QStringLiteral("немає права відкривати її вміст (%1)").arg(systemErrorText(errno));
    const QString results = classResultsFolder(classFolder);
    if (os::stat(os::encodeName(results).constData(), &st) != 0 && errno != ENOENT)
        return QStringLiteral("тека %1 у ній недоступна (%2)")
            .arg(QLatin1String(ClassResultsFolder), systemErrorText(errno));
    if (os::stat(os::encodeName(results).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("у ній немає теки %1 (її готує команда dpu-class-setup)")
            .arg(QLatin1String(ClassResultsFolder));
    const QString own = classTraineeFolder(classFolder, user);
    if (os::lstat(os::encodeName(own).constData(), &st) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("у ній ще немає теки учня %1 (її створює адміністратор командою "
                                  "dpu-class-setup ТЕКА --add %1)")
                .arg(user);
        return QStringLiteral("тека %1: %2").arg(own, systemErrorText(errno));
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 — це %2, а не тека учня").arg(own, kindOf(st.st_mode));
    if (!os::ownedByMe(st))
        return QStringLiteral("тека %1 належить користувачеві %2").arg(own, ownerName(st));
    const QString file = classResultsFile(classFolder, user, host);
    const int fd = os::open(os::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0640);
    if (fd < 0)
        return QStringLiteral("файл %1: %2").arg(file, systemErrorText(errno));
    const bool ok = os::fstat(fd, &st) == 0;
    os::close(fd);
    if (!ok || !S_ISREG(st.st_mode))
        return QStringLiteral("%1 — це %2, а не файл результатів").arg(file, kindOf(st.st_mode));
    if (!os::ownedByMe(st))
        return QStringLiteral("файл %1 належить користувачеві %2").arg(file, ownerName(st));
    return {};
}

MoveResult moveWaitingRecordsInto(const QString& local, const QString& targetLog,
                                  const std::function<void(MoveStep)>& stop, FileCalls& calls)
{
    const std::function<void(MoveStep)>& step = stop ? stop : std::function<void(MoveStep)>{noStop};
    MoveResult result;
    result.error = moveFile(local, targetLog, QLatin1String(ResultsFileName), true, step, calls, result.records);
    if (!result.error.isEmpty())
        return result;
    result.error = moveFile(local, detailsPathFor(targetLog), QLatin1String(DetailsFileName), false, step, calls,
                            result.detailLines);
    return result;
}

MoveResult moveWaitingRecords(const QString& local, const QString& target, const std::function<void(MoveStep)>& stop,
                              FileCalls& calls)
{
    return moveWaitingRecordsInto(local, target + u'/' + QLatin1String(ResultsFileName), stop, calls);
}

int waitingRecordCount(const QString& local)
{
    int count = 0;
    decltype(FileStat::st_ino) seen = 0;
    for (const QString& name : {QStringLiteral("%1").arg(QLatin1String(ResultsFileName)),
                                QStringLiteral("%1.waiting").arg(QLatin1String(ResultsFileName))}) {
        FileStat st {};
        // Right after a batch is set aside both names lead to one file.
        if (os::lstat(os::encodeName(local + u'/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_ino == seen)
            continue;
        seen = st.st_ino;
        count += static_cast<int>(st.st_size / static_cast<off_t>(ResultRecordSize));
    }
    return count;
}

}  // namespace dpu
