#include "core/class_setting.h"
#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace dpu {

namespace {

bool isComment(const QByteArray& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith('#');
}

// The key of a "key = value" line, empty for any other line.
QByteArray keyOf(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (isComment(trimmed))
        return {};
    const qsizetype eq = trimmed.indexOf('=');
    return eq > 0 ? trimmed.left(eq).trimmed() : QByteArray{};
}

}  // namespace

Setting parseSetting(const QByteArray& text)
{
    Setting setting;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (isComment(trimmed))
            continue;
        const QByteArray key = keyOf(lines[i]);
        if (key.isEmpty()) {
            setting.problems.append({static_cast<int>(i + 1),
                                     QStringLiteral("рядок не має вигляду «назва = значення»")});
            continue;
        }
        const QByteArray value = trimmed.mid(trimmed.indexOf('=') + 1).trimmed();
        setting.values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return setting;
}

Setting readSetting(const QString& path)
{
    const QByteArray name = os::encodeName(path);
    FileStat st {};
    if (os::stat(name.constData(), &st) != 0 && errno == ENOENT)
        return {};
    Setting setting;
    auto problem = [&](const QString& why) {
        setting.problems.append({0, QStringLiteral("не вдалося прочитати %1: %2").arg(path, why)});
        return setting;
    };
    // Opened without waiting on a FIFO, and read only as a small regular file:
    // whatever the name leads to must not stall or flood every program.
    const int fd = os::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return problem(QString::fromLocal8Bit(std::strerror(errno)));
    QByteArray text;
    const bool regular = os::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && st.st_size <= LargestSettingFile) {
        text.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = os::read(fd, text.data() + done, static_cast<size_t>(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        text.truncate(done);
    }
    os::close(fd);
    if (!regular)
        return problem(QStringLiteral("це не звичайний файл"));
    if (st.st_size > LargestSettingFile)
        return problem(QStringLiteral("файл завеликий (%1 байтів)").arg(st.st_size));
    return parseSetting(text);
}

QString classFolderSetting(const Setting& setting)
{
    QString folder = setting.values.value(QString::fromLatin1(ClassFolderKey));
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QByteArray withSettingValue(const QByteArray& text, const QString& key, const QString& value)
{
    const QByteArray k = key.toUtf8();
    const QByteArray line = k + " = " + value.toUtf8();
    QList<QByteArray> lines = text.split('\n');
    // A final newline leaves one empty piece at the end; it comes back below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QByteArray> out;
    bool placed = false;
    for (const QByteArray& l : lines) {
        if (keyOf(l) == k) {
            if (!placed)
                out.append(line);
            placed = true;
            continue;
        }
        out.append(l);
    }
    if (!placed)
        out.append(line);
    return out.join('\n') + '\n';
}

QString writeSettingValue(const QString& path, const QString& key, const QString& value)
{
    QByteArray text;
    QFile old{path};
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return QStringLiteral("не вдалося прочитати %1: %2").arg(path, old.errorString());
        text = old.readAll();
        old.close();
    } else if (!QDir{}.mkpath(QFileInfo{path}.absolutePath())) {
        return QStringLiteral("не вдалося створити теку %1").arg(QFileInfo{path}.absolutePath());
    }
    QSaveFile file{path};
    const QByteArray updated = withSettingValue(text, key, value);
    if (!file.open(QIODevice::WriteOnly) || file.write(updated) != updated.size())
        return QStringLiteral("не вдалося записати %1: %2").arg(path, file.errorString());
    if (!file.commit())
        return QStringLiteral("не вдалося записати %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace dpu
