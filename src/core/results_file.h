#pragma once
// The results log "bonuses.bn": a file of 95-byte records shared by every
// machine of a class through a network folder. Other programs read and append
// to it while we hold it open, so each append locks the file, finds the end as
// it is at that moment and writes its records in one call: a record appended
// by anyone else is never overwritten, and the records of one append land
// together or not at all.

#include "core/file_calls.h"
#include "core/result_record.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace dpu {

// Makes a file size limit (RLIMIT_FSIZE) fail the write with "Disk full"
// instead of killing the program with SIGXFSZ. Called once at start.
void ignoreFileSizeSignal();

// How long an append waits for a lock that another program holds, trying
// again every step. The wait runs on the window's thread, so it is short.
struct LockWait {
    std::chrono::milliseconds limit{std::chrono::seconds{5}};
    std::chrono::milliseconds step{50};
};

class ResultsFile {
public:
    ResultsFile() = default;
    ~ResultsFile();  // closes quietly
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    // Tests put in failing system calls or a quicker lock wait.
    void setFileCalls(FileCalls& calls) { m_calls = &calls; }
    void setLockWait(LockWait wait) { m_lockWait = wait; }

    // Opens the existing log for reading and writing; never creates it. Closes
    // an earlier opening first. Throws InOutError ("File not found", "File
    // access denied", ...) at the first failing step. Only a regular file is
    // the log: a link at the name (never followed, so its target is never
    // written), a folder, a pipe or a device is "Invalid filename".
    void open(const QString& path);

    // Appends the records, in order, at the end of the last whole record as it
    // is now, cutting off a torn trailing record first, and flushes them to
    // disk; a signal that would end the program waits until they are written.
    // Returns the record number the first one landed at.
    //
    // When the file at the opened name is no longer the one we hold (deleted,
    // renamed, replaced by a copy), the name is opened again first: "File not
    // found" when nothing is there, "Invalid filename" for a link or anything
    // else that is no regular file. A lock that another program keeps past
    // the lock wait: InOutError::FileLocked. The signals that end the program
    // are held over the wait as well, so a logout meanwhile still lets the
    // records in when the lock comes in time. A failed write is cut back, so
    // either every record is in the file or none (a short write: "Disk full").
    // When not open: "File access denied".
    std::int64_t write(std::span<const TResultRecord> records);
    std::int64_t write(const TResultRecord& record) { return write(std::span{&record, 1}); }

    // Harmless when not open; a failed close throws InOutError.
    void close();

    bool isOpen() const { return m_fd >= 0; }

    // Appends like write(), with the records an earlier append() could not
    // write going first, then closes the file. When not open, the name last
    // given to open() is opened first, so an opening that failed before is
    // made again and its own error thrown. When the write fails, all of
    // them are kept for the next append() or retry() and the error thrown; a
    // failed close throws too, the records being in the file by then.
    void append(std::span<const TResultRecord> records);

    // Tries the kept records again, opening the log by the name last given
    // to open() when it is not open, and closes it. Throws as append().
    void retry();

    // Records that failed to go into the log and wait for another try.
    std::size_t unwrittenCount() const { return m_unwritten.size(); }

private:
    void reopenIfReplaced();
    void lock();

    FileCalls* m_calls{&FileCalls::system()};
    LockWait m_lockWait;
    QString m_path;  // as last given to open(), for a retry
    QByteArray m_name;
    int m_fd{-1};
    std::vector<TResultRecord> m_unwritten;
};

// One finished control: its kind (ControlKindTheory etc.) and score.
struct ResultEntry {
    QString kind;
    int score;
};

// Writes one record per entry, in order, all in one append: today's date
// (taken afresh for each), the kind and the score (stored as one unsigned
// byte, i.e. modulo 256) go into the buffer, the name and group already in it
// stay; then closes the file. A failed write or close throws at that step; a
// failed write leaves none of the entries in the file and keeps them in
// `file` for ResultsFile::retry() or the next append.
void appendResults(ResultsFile& file, TResultRecord& buffer, std::span<const ResultEntry> entries);

}  // namespace dpu
