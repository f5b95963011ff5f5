#pragma once
// A class on a shared network folder (Samba or NFS, mounted at the same path
// on every machine). Each account of each machine keeps its own working
// folder there, results/<host>-<user>/, so every results file has exactly one
// writer and no record depends on a lock across machines. Files put at the
// top of the class folder (the teacher's query.tst and its pictures) stand
// in for the installed ones. Records written on a machine while the share
// was away wait in the account's local working folder and are moved into its
// class file at the next start with the share back.

#include "core/file_calls.h"
#include "core/places.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dpu {

// Every results file of the class: <class>/results/*/bonuses.bn that is a
// regular file (never a link), sorted by their folder's name. A folder that
// is no class folder (no results/ in it) gives nothing.
QStringList classResultFiles(const QString& folder);

// Waiting records moved from a local working folder into a class one.
struct MoveResult {
    int records{0};      // whole records of bonuses.bn moved by this call
    int detailLines{0};  // lines of bonuses.details moved by this call
    QString error;       // empty when everything waiting has been moved
};

// The points of a move, where a test may stop it as a crash would.
enum class MoveStep { BatchTaken, LocalEmptied, PlaceNoted, BeforeWrite, Written, BatchDropped };

// Moves the whole records of <local>/bonuses.bn, and the whole lines of
// <local>/bonuses.details when there is one, to the end of the same files in
// <target>, in order, each exactly once, and empties the local files. Safe
// against a crash at any point: the waiting part is first set aside
// (<name>.waiting, with the place it goes to in <name>.waiting-at), so the
// next call finishes the move without losing or doubling a record. The
// target file is locked the way the program locks it while appending.
// `stop` is for tests: called at each step, it may throw to end the move.
MoveResult moveWaitingRecords(const QString& local, const QString& target,
                              const std::function<void(MoveStep)>& stop = {},
                              FileCalls& calls = FileCalls::system());

// Whole records waiting in <local> (the results log and any set-aside batch).
int waitingRecordCount(const QString& local);

}  // namespace dpu
