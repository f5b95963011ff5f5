/*
 * Writes a tool's results to a named file or to an open descriptor, and words the failures in
 * Ukrainian. checkTarget() looks at the path and changes nothing; an OutputFile then goes through
 * open(), write() as often as needed, and commit(), which renames the temporary file over the
 * resolved target. An open m_fd and a non-empty m_tempPath mark what discard() still has to clean
 * up. StreamOutput gathers bytes in memory and passes them on in blocks. In both classes fail()
 * records the error, and later writes return false.
 */
#include "core/output_file.h"
#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace dpu::output {

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return QStringLiteral("файл не знайдено");
    case EACCES:
    case EPERM: return QStringLiteral("доступ заборонено");
    case ENOSPC: return QStringLiteral("на диску немає місця");
    case EDQUOT: return QStringLiteral("вичерпано квоту на диску");
    case EISDIR: return QStringLiteral("це тека, а не файл");
    case ENOTDIR: return QStringLiteral("частина шляху не є текою");
    case EROFS: return QStringLiteral("файлова система лише для читання");
    case EIO: return QStringLiteral("помилка введення-виведення");
    case ELOOP: return QStringLiteral("забагато символьних посилань");
    case ENAMETOOLONG: return QStringLiteral("задовга назва файлу");
    case EFBIG: return QStringLiteral("файл завеликий");
    case EMFILE:
    case ENFILE: return QStringLiteral("забагато відкритих файлів");
    case EPIPE: return QStringLiteral("канал закрито з іншого боку");
    case ENXIO:
    case ENODEV: return QStringLiteral("пристрій недоступний");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("файл зайнятий");
    case EXDEV: return QStringLiteral("файл на іншому диску");
    case ENOMEM: return QStringLiteral("бракує пам'яті");
    // The number stays in the text so an unlisted error can still be looked up: 22 gives "системна
    // помилка 22".
    default: return QStringLiteral("системна помилка %1").arg(errorNumber);
    }
}

QString notRegularText(unsigned mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("тека");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("пристрій");
    if (S_ISFIFO(mode))
        return QStringLiteral("канал (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет");
    return QStringLiteral("не звичайний файл");
}

namespace {

QByteArray encoded(const QString& path) { return os::encodeName(path); }

QString refusal(const QString& target, const QString& reason)
{
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Не можу записати «%1»: %2").arg(target, reason);
}

// The path a file would have, symbolic links resolved where they exist.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath() is empty for a path that does not exist, which is what leads to the
    // fallbacks below.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there yet: its folder resolved, its own name as given.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // If /home/a/out links to /data, a new /home/a/out/x.html compares as /data/x.html.
    if (!folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

mode_t currentUmask()
{
    // The bits createMode() drops from 0777 are the mask: a result of 0755 gives 0022.
    return 0777 & ~os::createMode(0777);
}

}  // namespace

QString checkTarget(const QString& target, const QStringList& inputs, const OwnKind& ownKind,
                    const QString& kindName)
{
    if (target.isEmpty())
        return QStringLiteral("Не вказано файл для запису");
    const QByteArray name = encoded(target);
    // lstat() does not follow links, so a link to nothing is told apart from a name that is free.
    FileStat link {};
    if (os::lstat(name.constData(), &link) != 0) {
        if (errno != ENOENT)
            return refusal(target, systemErrorText(errno));
        // A new file: only the path can match an input.
        const QString path = comparablePath(target);
        for (const QString& input : inputs)
            if (comparablePath(input) == path)
                return refusal(target, QStringLiteral("це один із файлів, що читаються"));
        // An empty string means the target is accepted. A missing parent folder also ends in
        // ENOENT and gets this far; open() is the one that meets it.
        return {};
    }
    FileStat st = link;
    if (S_ISLNK(link.st_mode) && os::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return refusal(target, QStringLiteral("символьне посилання веде до файлу, якого немає"));
        return refusal(target, systemErrorText(errno));
    }
    if (!S_ISREG(st.st_mode))
        return refusal(target, QStringLiteral("це ") + notRegularText(st.st_mode));
    const QString path = comparablePath(target);
    for (const QString& input : inputs) {
        FileStat in {};
        // Device and inode catch a hard link, whose canonical path differs. When the input cannot
        // be examined, the paths alone decide.
        const bool same = (os::stat(encoded(input).constData(), &in) == 0 && in.st_dev == st.st_dev
                           && in.st_ino == st.st_ino)
                          || comparablePath(input) == path;
        if (same)
            return refusal(target, QStringLiteral("це один із файлів, що читаються"));
    }
    // Asked last, so the callback sees only an existing regular file that matched no input.
    // Without a callback, any such file is accepted.
    if (ownKind && !ownKind(target))
        return refusal(target, QStringLiteral("файл уже існує, і це не %1").arg(kindName));
    return {};
}

OutputFile::OutputFile(const QString& target, unsigned newFileMode) : m_target{target}, m_newFileMode{newFileMode} {}

OutputFile::~OutputFile() { discard(); }

// The error number comes in by value, so the close and unlink in discard() cannot change what is
// reported.
void OutputFile::fail(const QString& what, int errorNumber)
{
    m_failed = true;
    m_errorNumber = errorNumber;
    m_error = QStringLiteral("%1 «%2»: %3").arg(what, m_target, systemErrorText(errorNumber));
    discard();
}

// Can be called repeatedly: each field is reset once its resource is released, so after a
// successful commit() the destructor finds nothing to do.
void OutputFile::discard()
{
    if (m_fd >= 0) {
        os::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        os::unlink(encoded(m_tempPath).constData());
        m_tempPath.clear();
    }
}

bool OutputFile::open()
{
    discard();
    m_failed = false;
    m_errorNumber = 0;
    m_error.clear();
    // The rename replaces the file a symbolic link leads to, not the link.
    FileStat st {};
    // stat() follows links, so the permissions copied below are those of the file being replaced,
    // not of the link.
    const bool exists = os::stat(encoded(m_target).constData(), &st) == 0;
    m_realPath = m_target;
    FileStat link {};
    if (os::lstat(encoded(m_target).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        const QString canonical = QFileInfo(m_target).canonicalFilePath();
        if (!canonical.isEmpty())
            m_realPath = canonical;
    }
    const QFileInfo info(m_realPath);
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    // For report.html the pattern is .report.html.XXXXXX, and it is read back below as the name
    // actually created.
    QByteArray pattern = encoded(QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName()));
    pattern += ".XXXXXX";
    const int fd = os::makeTemporary(pattern);
    if (fd < 0) {
        fail(QStringLiteral("Не вдалося створити"), errno);
        return false;
    }
    m_fd = fd;
    // Back through the platform's own encoding: on Windows that is UTF-8,
    // and a Cyrillic folder must name the same file again at the rename.
    m_tempPath = os::decodeName(pattern);
    // The new file keeps the old one's permissions; a new one gets the usual.
    const mode_t mode = exists ? (st.st_mode & 07777) : (m_newFileMode & 07777 & ~currentUmask());
    // A new file with 0666 and a umask of 022 gets 0644. m_fd and m_tempPath are already set, so a
    // failure here removes the temporary file too.
    if (os::fchmod(m_fd, mode) != 0) {
        fail(QStringLiteral("Не вдалося створити"), errno);
        return false;
    }
    return true;
}

bool OutputFile::write(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return false;
    // One call may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // other 6.
    while (size > 0) {
        const ssize_t done = os::write(m_fd, data, static_cast<size_t>(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Не вдалося записати"), errno);
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

bool OutputFile::commit()
{
    if (m_failed || m_fd < 0)
        return false;
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (os::fsync(m_fd) != 0) {
        fail(QStringLiteral("Не вдалося записати"), errno);
        return false;
    }
    const int fd = m_fd;
    // Cleared before closing, so that fail() does not close the same number again through
    // discard().
    m_fd = -1;
    if (os::close(fd) != 0) {
        fail(QStringLiteral("Не вдалося записати"), errno);
        return false;
    }
    if (os::rename(encoded(m_tempPath).constData(), encoded(m_realPath).constData()) != 0) {
        fail(QStringLiteral("Не вдалося замінити"), errno);
        return false;
    }
    // The temporary name is gone after the rename; forgetting it keeps discard() from unlinking
    // that path later.
    m_tempPath.clear();
    // The rename itself reaches the disk with the folder.
    os::syncFolder(encoded(QFileInfo(m_realPath).absolutePath()).constData());
    return true;
}

// Nothing is flushed on destruction, so finish() must be called or the buffered tail is lost.
StreamOutput::StreamOutput(int fd, QString name) : m_fd{fd}, m_name{std::move(name)} {}

void StreamOutput::fail(int errorNumber)
{
    m_failed = true;
    m_buffer.clear();
    m_error = QStringLiteral("Не вдалося записати %1: %2").arg(m_name, systemErrorText(errorNumber));
}

bool StreamOutput::flush()
{
    const char* data = m_buffer.constData();
    qint64 size = m_buffer.size();
    while (size > 0) {
        const ssize_t done = os::write(m_fd, data, static_cast<size_t>(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        data += done;
        size -= done;
    }
    m_buffer.clear();
    return true;
}

bool StreamOutput::write(const char* data, qint64 size)
{
    if (m_failed)
        return false;
    constexpr qint64 BufferSize = 64 * 1024;
    m_buffer.append(data, size);
    // With 65000 bytes held, 600 more make 65600, past the limit of 65536, and all of them go out.
    // Below it, true means only that the bytes were buffered, and an error may surface in a later
    // call.
    if (m_buffer.size() >= BufferSize)
        return flush();
    return true;
}

bool StreamOutput::finish(bool closeAtEnd)
{
    if (m_failed)
        return false;
    if (!flush())
        return false;
    if (closeAtEnd) {
        const int fd = m_fd;
        m_fd = -1;
        // An interrupted close is not counted as a failure: the flush has already succeeded by
        // then, and repeating the close could hit a reused descriptor.
        if (os::close(fd) != 0 && errno != EINTR) {
            fail(errno);
            return false;
        }
    }
    return true;
}

}  // namespace dpu::output
