#pragma once
// The machine's own setting, <sysconfdir>/dpu/dpu.conf: plain "key = value"
// lines, "#" starts a comment line. One key so far, class_folder: the shared
// network folder of a class. Without the file or the key, every account keeps
// its results in its own working folder. The launcher, dpu-journal and
// dpu-class-setup all read and write it through this unit.

#include "core/places.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace dpu {

inline constexpr char ClassFolderKey[] = "class_folder";

// The largest setting file read: a few lines of text.
inline constexpr qint64 LargestSettingFile = 64 * 1024;

struct SettingProblem {
    int line{0};  // from 1
    QString message;
};

struct Setting {
    QMap<QString, QString> values;
    QList<SettingProblem> problems;  // lines that are no "key = value"
};

// Reads the lines of the setting; a later line of the same key wins. Blanks
// around keys and values are dropped. Lines that are neither blank, a comment
// nor "key = value" are reported and skipped.
Setting parseSetting(const QByteArray& text);

// The setting file as it is now; a missing file is an empty setting, a file
// that cannot be read is one problem (line 0).
Setting readSetting(const QString& path = settingFilePath());

// When the setting file is there but could not be read, what the teacher's
// tools say about it (no class folder can be known); else empty.
QString unreadSetting(const Setting& setting);

// The class folder named by the setting, empty when none.
QString classFolderSetting(const Setting& setting);

// The text with `key` set to `value`: the first line of that key is replaced,
// later ones are dropped, every other line (comments included) is kept as it
// was; a key not yet there is added at the end.
QByteArray withSettingValue(const QByteArray& text, const QString& key, const QString& value);

// Sets the key in the file through a temporary file and a rename
// (output::OutputFile), creating the file (and its folder) when missing. The
// file's permissions are kept; a new file gets 0666 less the umask. A setting
// that cannot be read as readSetting() reads it is not written over. Returns
// an empty string, or why it failed.
QString writeSettingValue(const QString& path, const QString& key, const QString& value);

}  // namespace dpu
