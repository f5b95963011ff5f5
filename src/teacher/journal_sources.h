#pragma once
// Which results files the teacher's window reads: those named on its command
// line (a folder stands for the results files in it and below it), else the
// default place.

#include <QString>
#include <QStringList>

namespace dpu::teacher {

// The extension of a results file, as a folder is searched for them.
inline const QString ResultsFilePattern = QStringLiteral("*.bn");

// Files and folders as named; a folder becomes its results files, in a stable
// order (by path). A name that is neither a file nor a folder stays in the
// list, so the reader reports it instead of it vanishing.
QStringList resultsFilesOf(const QStringList& named);

// Where the journal looks when nothing is named: this user's own results log
// in the program's working folder ($XDG_DATA_HOME/dpu or ~/.local/share/dpu).
// A class folder, when one is set up for the machine, belongs here first.
QStringList defaultJournalSources();

// The question file opened when none is named: the working folder's one.
QString defaultQuestionFile();

// The program's working folder of this user.
QString userWorkingFolder();

}  // namespace dpu::teacher
