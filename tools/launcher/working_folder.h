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

// The account's own folder for a class: as fillOwnFolder, then the files at
// the top of the class folder (its query.tst and pictures; never a link)
// copied over the installed ones whenever they differ, the installed
// question file again when the class has none. The class's question file is
// checked first as dpu-questions checks it (its pictures included): one the
// test could not use is not copied, the installed one is, and
// `questionsRefused` says why for the trainee. Nothing is written to the
// class folder. Returns an empty string, or the error.
QString fillClassFolder(const QString& work, const QString& installed, const QString& classFolder,
                        QString* questionsRefused = nullptr);

}  // namespace dpu::launcher
