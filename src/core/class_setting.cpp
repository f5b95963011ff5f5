#include "core/class_setting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The build names the system configuration folder of its prefix; a build
// that does not (the fuzz targets) reads the usual one.
#ifndef DPU_SYSCONFDIR
#define DPU_SYSCONFDIR "/etc"
#endif
#ifndef DPU_BINDIR
#define DPU_BINDIR "bin"
#endif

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

QString& namedSettingFile()
{
    static QString path;
    return path;
}

}  // namespace

void useSettingFile(const QString& path)
{
    namedSettingFile() = path;
}

QString settingFilePathFor(const QString& prefix)
{
    // GNUInstallDirs' rule for the system configuration folder of a prefix.
    const QString clean = QDir::cleanPath(prefix);
    if (clean == u"/usr")
        return QStringLiteral("/etc/dpu/dpu.conf");
    if (clean.startsWith(u"/opt/"))
        return QStringLiteral("/etc") + clean + QStringLiteral("/dpu/dpu.conf");
    return clean + QStringLiteral("/etc/dpu/dpu.conf");
}

QString settingFilePath()
{
    if (!namedSettingFile().isEmpty())
        return namedSettingFile();
    // The Debian package is made from a build configured for another prefix
    // (CPack installs it under /usr), so an installed program finds its
    // prefix from where it runs: <prefix>/bin/dpu-journal reads
    // /etc/dpu/dpu.conf under /usr and <prefix>/etc/dpu/dpu.conf elsewhere.
    const QFileInfo self{QFileInfo{QStringLiteral("/proc/self/exe")}.canonicalFilePath()};
    const QDir folder = self.absoluteDir();
    if (!self.filePath().isEmpty() && folder.dirName() == QStringLiteral(DPU_BINDIR)) {
        QDir prefix = folder;
        if (prefix.cdUp())
            return settingFilePathFor(prefix.absolutePath());
    }
    return QStringLiteral(DPU_SYSCONFDIR "/dpu/dpu.conf");
}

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
    QFile file{path};
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Setting setting;
        setting.problems.append({0, QStringLiteral("не вдалося прочитати %1: %2").arg(path, file.errorString())});
        return setting;
    }
    return parseSetting(file.readAll());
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
