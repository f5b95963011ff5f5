#pragma once
// A class on a shared network folder (Samba or NFS, mounted at the same path
// on every machine). dpu-class-setup makes each trainee's own folder,
// results/<user>/ (see core/places.h); pupils cannot make, rename or remove
// anything in results/ itself, so no pupil can take or hide a classmate's
// name. In it each machine the trainee works on has its own results file
// <host>.bn (and <host>.details), so every file has exactly one writer and no
// record depends on a lock across machines. The program itself always runs
// in the account's local working folder: its records are moved into the
// class file when it ends and at each start, and wait there while the share
// is away, read-only or full. Files put at the top of the class folder (the
// teacher's query.tst and its pictures) stand in for the installed ones.

#include "core/file_calls.h"
#include "core/places.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dpu {

// A system error as the trainee or teacher reads it: disk full, quota,
// read-only, no access and the like named in Ukrainian.
QString systemErrorText(int errorNumber);

// What a walk of a class folder found that the teacher must see: an entry
// that is a link, foreign, unreadable or not of the class's layout.
struct ClassProblem {
    QString path;
    QString message;
};

struct ClassScan {
    QStringList files;  // <class>/results/<user>/<host>.bn, sorted
    QList<ClassProblem> problems;
};

// Walks <class>/results without following a link: every regular results file
// of a trainee's folder owned by that trainee is listed; everything else there
// (links, foreign owners, folders or files the layout has no place for,
// anything that cannot be read) is a problem. A folder that is no class folder
// (no results/ in it) gives nothing, and no problem.
ClassScan scanClass(const QString& folder);
// scanClass(folder).files
QStringList classResultFiles(const QString& folder);

// Gives the trainees read access to the files `names` at the top of
// `classFolder` (the teacher's question file and its pictures), whatever the
// teacher's umask: group and others may read (under the class folder's ACL
// the group bits are the mask). Nothing happens outside a class folder (one
// without results/). Empty when every file can be read, else which cannot
// and why, in Ukrainian.
QString letTraineesRead(const QString& classFolder, const QStringList& names);

// Makes sure this account can append to its results file in the class
// (classResultsFile(classFolder, user, host)), creating it when missing:
// the trainee's folder must be a real folder of this account (never a link),
// the file a regular file of this account. Empty when it can be used, else
// the cause in Ukrainian.
QString prepareClassResultsFile(const QString& classFolder, const QString& user, const QString& host);

// Waiting records moved from a local working folder into a class one.
struct MoveResult {
    int records{0};      // whole records of bonuses.bn moved by this call
    int detailLines{0};  // lines of bonuses.details moved by this call
    QString error;       // empty when everything waiting has been moved
};

// The points of a move, where a test may stop it as a crash would.
enum class MoveStep { BatchTaken, LocalEmptied, PlaceNoted, BeforeWrite, Written, BatchDropped };

// Moves the whole records of <local>/bonuses.bn, and the whole lines of
// <local>/bonuses.details when there is one, to the end of the results file
// `targetLog` and its details file (detailsPathFor), in order, each exactly once, and empties the local files. Safe
// against a crash at any point: the waiting part is first set aside
// (<name>.waiting, with the place it goes to in <name>.waiting-at), so the
// next call finishes the move without losing or doubling a record. The
// target file is locked the way the program locks it while appending.
// `stop` is for tests: called at each step, it may throw to end the move.
MoveResult moveWaitingRecordsInto(const QString& local, const QString& targetLog,
                                  const std::function<void(MoveStep)>& stop = {},
                                  FileCalls& calls = FileCalls::system());
// The same into <target>/bonuses.bn.
MoveResult moveWaitingRecords(const QString& local, const QString& target,
                              const std::function<void(MoveStep)>& stop = {},
                              FileCalls& calls = FileCalls::system());

// Whole records waiting in <local> (the results log and any set-aside batch).
int waitingRecordCount(const QString& local);

}  // namespace dpu
