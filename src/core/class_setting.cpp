#include "core/class_setting.h"
#include "core/bounded_read.h"
#include "core/output_file.h"
#include "core/platform.h"

#include <QDir>
#include <QFileInfo>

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
    // Notepad may begin the file with a byte order mark: it is no part of
    // the first key.
    const QList<QByteArray> lines = (text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text).split('\n');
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

namespace {

// The setting file's bytes: false when they could not be read, `why` then
// saying so; a missing file is an empty text.
bool readSettingText(const QString& path, QByteArray& text, QString& why, bool& missing)
{
    text.clear();
    FileStat st {};
    missing = os::stat(os::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
    if (missing)
        return true;
    auto problem = [&](const QString& reason) {
        why = QStringLiteral("не вдалося прочитати %1: %2").arg(path, reason);
        return false;
    };
    // Opened without waiting on a FIFO, and read only as a small regular file:
    // whatever the name leads to must not stall or flood every program.
    BoundedFile file;
    if (!file.open(path, LargestSettingFile)) {
        switch (file.refusal()) {
        case BoundedFile::Refusal::NotRegular:
            return problem(QStringLiteral("це не звичайний файл"));
        case BoundedFile::Refusal::TooLarge:
            return problem(QStringLiteral("файл завеликий (%1 байтів)").arg(file.size()));
        default:
            return problem(QString::fromLocal8Bit(std::strerror(file.errorNumber())));
        }
    }
    if (!file.readAll(text))
        return problem(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

}  // namespace

Setting readSetting(const QString& path)
{
    QByteArray text;
    QString why;
    bool missing = false;
    if (!readSettingText(path, text, why, missing)) {
        Setting setting;
        setting.problems.append({0, why});
        return setting;
    }
    return missing ? Setting{} : parseSetting(text);
}

QString unreadSetting(const Setting& setting)
{
    for (const SettingProblem& p : setting.problems)
        if (p.line == 0)
            return QStringLiteral("налаштування не прочитано, тож спільну теку класу не знайдено (%1)").arg(p.message);
    return {};
}

QString classFolderSetting(const Setting& setting)
{
    QString folder = setting.values.value(QString::fromLatin1(ClassFolderKey));
#ifdef _WIN32
    // Z:\ or \\server\share as written; a drive's root keeps its slash, or
    // "Z:" would be the current folder of that drive.
    folder = QDir::fromNativeSeparators(folder);
    while (folder.size() > 1 && folder.endsWith(u'/') && !(folder.size() == 3 && folder[1] == u':'))
        folder.chop(1);
    return folder;
#else
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
#endif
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
    QString why;
    bool missing = false;
    if (!readSettingText(path, text, why, missing))
        return why;
    if (missing && !QDir{}.mkpath(QFileInfo{path}.absolutePath()))
        return QStringLiteral("не вдалося створити теку %1").arg(QFileInfo{path}.absolutePath());
    // A new file gets 0666 less the umask; the file replaced keeps its mode.
    output::OutputFile file{path};
    const QByteArray updated = withSettingValue(text, key, value);
    if (!file.open() || !file.write(updated) || !file.commit())
        return QStringLiteral("не вдалося записати %1: %2").arg(path, output::systemErrorText(file.errorNumber()));
    return {};
}

}  // namespace dpu
