#pragma once
// How the launcher fills a working folder from the installed run-time files
// (and the class folder's own files), and when it refuses one.

#include <QString>
#include <QStringList>

namespace dpu::launcher {

// The run-time files under `folder`, as paths relative to it.
QStringList runtimeFiles(const QString& folder);

// Why `folder` must not be used by this account: the folder, or a file in it,
// belongs to another user, or the results log there is no regular file.
// Empty when it may be used.
QString refusal(const QString& folder);

// The account's own folder: each installed file copied when missing; the
// results log and the question file never replaced; any other file replaced
// only by a newer installed copy. Copies go through a temporary name and keep
// the installed time. Returns an empty string, or the error.
QString fillOwnFolder(const QString& work, const QString& installed);

// The account's folder in the class: the installed files, and over them the
// files at the top of the class folder (its query.tst and pictures), given
// as symbolic links; where the file system refuses links, as copies renewed
// whenever the source differs. The question file is always such a copy: the
// program opens it for writing too. The results log is a regular file of the
// account, made empty when missing, never a link. Returns an empty string,
// or the error.
QString fillClassFolder(const QString& work, const QString& installed, const QString& classFolder);

}  // namespace dpu::launcher
