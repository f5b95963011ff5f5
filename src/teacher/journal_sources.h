#pragma once
// Which results files the teacher's window reads: those named on its command
// line (a folder stands for the results files in it and below it), else the
// default place.

#include "core/journal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dpu::teacher {

// The extension of a results file, as a folder is searched for them.
inline const QString ResultsFilePattern = QStringLiteral("*.bn");

// Files and folders as named; a class folder becomes the results file of
// each account in it, any other folder its results files (in it and below
// it) in a stable order (by path). A name that is neither a file nor a folder stays in the
// list, so the reader reports it instead of it vanishing.
QStringList resultsFilesOf(const QStringList& named);

// The folders a results file of `named` may come or go in: each named
// folder with every folder below it (links not followed), and the folder of
// each named file.
QStringList foldersOf(const QStringList& named);

// What the named class folders hold that is no trainee's readable file (a
// link, a foreign or unreadable folder, a stray entry): shown as problems,
// never skipped in silence.
QList<journal::Problem> classProblemsOf(const QStringList& named);

// Where the class lists of the named sources live: the first named folder
// (a class folder or any folder of logs), else the first named file's folder.
QString classListPlace(const QStringList& named);

// The class folder the machine's setting names (dpu.conf), empty for none.
QString classFolder();

// Where the journal looks when nothing is named: the class folder when the
// machine has one, else this user's own results log in the program's working
// folder ($XDG_DATA_HOME/dpu or ~/.local/share/dpu).
QStringList defaultJournalSources();

// The question file opened when none is named: the class's one when there is
// one, else the working folder's.
QString defaultQuestionFile();

// The program's working folder of this user.
QString userWorkingFolder();

}  // namespace dpu::teacher
