#pragma once
// The one rule for every file a teacher's tool writes: never over a file the
// tool reads, never over a file of another kind, never to a device, a FIFO
// or a folder; through a temporary file beside the target and a rename, so an
// interrupted export leaves the old file whole. Standard output is written
// with every write and the final flush checked. Messages are Ukrainian and
// name the file; the tools exit with status 2 when a target is refused.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace dpu::output {

// A system error in Ukrainian words: ENOENT "файл не знайдено", EACCES
// "доступ заборонено", ENOSPC "на диску немає місця", EDQUOT "вичерпано
// квоту на диску", ...; any other errno
// "системна помилка N".
QString systemErrorText(int errorNumber);

// What a file that is no regular file is, by its st_mode, in words: "тека",
// "пристрій", "канал (FIFO)", "сокет", else "не звичайний файл".
QString notRegularText(unsigned mode);

// Whether an existing regular file is the tool's own kind of output (an HTML
// page it wrote, recognised by its generator marker, and so on).
using OwnKind = std::function<bool(const QString& path)>;

// Empty when `target` may be written; otherwise why not, naming the file:
// it is one of `inputs` (same device and inode, or the same canonical path),
// it exists and `ownKind` does not recognise it (`kindName` says in words
// what the tool writes, e.g. "сторінка журналу"), or it (or the file a
// symbolic link leads to) is a device, a FIFO, a socket or a folder.
QString checkTarget(const QString& target, const QStringList& inputs, const OwnKind& ownKind,
                    const QString& kindName);

// A new content for a file, written to a temporary file in the same folder
// and renamed over the target by commit(). Until then the target is as it
// was; a writer destroyed without a successful commit removes its temporary
// file. Check the target with checkTarget() first.
class OutputFile {
public:
    // A target that exists keeps its permission bits; a new one gets
    // newFileMode less the umask, as open(2) would make it.
    explicit OutputFile(const QString& target, unsigned newFileMode = 0666);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file. False with error() set on failure.
    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // fsync, close and rename into place; false with error() set on failure
    // (the temporary file is then removed).
    bool commit();

    // "Не вдалося записати «файл»: на диску немає місця" and the like.
    const QString& error() const { return m_error; }
    // The system's error number behind error(), for callers that word it
    // their own way.
    int errorNumber() const { return m_errorNumber; }
    const QString& target() const { return m_target; }

private:
    void fail(const QString& what, int errorNumber);
    void discard();

    QString m_target;    // as given, for messages
    QString m_realPath;  // where the rename goes (a symbolic link's file)
    QString m_tempPath;
    unsigned m_newFileMode;
    int m_fd{-1};
    bool m_failed{false};
    int m_errorNumber{0};
    QString m_error;
};

// Writing to standard output (or another open descriptor) with every write
// checked. finish() flushes and closes the descriptor and checks that too, so
// "> /dev/full" and a lost pipe are reported instead of taken for success.
class StreamOutput {
public:
    explicit StreamOutput(int fd = 1, QString name = QStringLiteral("стандартний вивід"));

    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Writes what is buffered and closes the descriptor (when closeAtEnd).
    bool finish(bool closeAtEnd = true);

    bool failed() const { return m_failed; }
    // "Не вдалося записати стандартний вивід: на диску немає місця".
    const QString& error() const { return m_error; }

private:
    bool flush();
    void fail(int errorNumber);

    int m_fd;
    QString m_name;
    QByteArray m_buffer;
    bool m_failed{false};
    QString m_error;
};

}  // namespace dpu::output
