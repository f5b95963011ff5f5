#pragma once
// The results log "bonuses.bn": a file of 95-byte records shared by every
// machine of a class through a network folder. Other programs read and append
// to it while we hold it open, so each append locks the file, finds the end as
// it is at that moment and writes the whole record in one call: a record
// appended by anyone else is never overwritten.

#include "core/result_record.h"

#include <QString>

#include <cstdint>
#include <span>

namespace dpu {

// Makes a file size limit (RLIMIT_FSIZE) fail the write with "Disk full"
// instead of killing the program with SIGXFSZ. Called once at start.
void ignoreFileSizeSignal();

class ResultsFile {
public:
    ResultsFile() = default;
    ~ResultsFile();  // closes quietly
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    // Opens the existing log for reading and writing; never creates it. Closes
    // an earlier opening first. Throws InOutError ("File not found", "File
    // access denied", ...) at the first failing step.
    void open(const QString& path);

    // Appends one record at the end of the last whole record as it is now,
    // cutting off a torn trailing record first, and flushes it to disk.
    // Returns the record number it landed at. On failure the file is cut back
    // to whole records and InOutError is thrown (a short write: "Disk full");
    // when not open: "File access denied".
    std::int64_t write(const TResultRecord& record);

    // Harmless when not open; a failed close throws InOutError.
    void close();

    bool isOpen() const { return m_fd >= 0; }

    // Whole records in the file when it was opened: where the next record
    // would have gone then (others may have appended since).
    std::int64_t recordsAtOpen() const { return m_recordsAtOpen; }

private:
    int m_fd{-1};
    std::int64_t m_recordsAtOpen{0};
};

// One finished control: its kind (ControlKindTheory etc.) and score.
struct ResultEntry {
    QString kind;
    int score;
};

// Writes one record per entry, in order: today's date (taken afresh for each),
// the kind and the score (stored as one unsigned byte, i.e. modulo 256) go into
// the buffer, the name and group already in it stay; then closes the file.
// A failed write or close throws at that step; records written before stay.
void appendResults(ResultsFile& file, TResultRecord& buffer, std::span<const ResultEntry> entries);

}  // namespace dpu
