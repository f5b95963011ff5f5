#pragma once
// A class list: the pupils of one group, a plain text file of names one a
// line (core/places.h says where), so the teacher sees who has not made an
// attempt yet. Names are matched as the journal matches them (nameKey).

#include "core/journal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace dpu {

// A list larger than this is no class list; it is refused unread.
inline constexpr qint64 ClassListLimit = 256 * 1024;

struct ClassList {
    QString group;  // as the file's name gives it
    QString path;
    QStringList names;
    // Each name's accounts (their folders under a class folder's results),
    // in the order of names; empty where the list does not say.
    QList<QStringList> accounts;
};

// The names of a list's text, one a line, in the order given. A line pasted
// from a spreadsheet may carry more cells, separated by tabs: a row number
// before the name is dropped, the cells of letters that follow (surname,
// first name) are the name, and the first cell with a digit or anything but
// letters, apostrophes, hyphens, dots and blanks (a group, a score) ends it.
// Blank lines, lines without a letter and a second spelling of a name
// already listed are dropped.
// A word "@account" anywhere on a line (after a blank or tab, in a cell of
// its own or after the name) names the pupil's account: no name holds "@".
// A pupil's second line adds its accounts to the first.
QStringList classListNames(const QString& text);
// The same, with each name's accounts (in `list`'s names and accounts).
void parseClassList(const QString& text, ClassList& list);
// A list's text as the teacher edits it and as it is saved: one pupil a
// line, the name followed by " @account" for each account.
QString classListLines(const QStringList& names, const QList<QStringList>& accounts);

// The accounts the lists name, for journal::Journal::accounts.
journal::PupilAccounts pupilAccounts(const QList<ClassList>& lists);

// A list's bytes as text: UTF-8 (a byte order mark dropped), else
// Windows-1251, as a list saved by an older spreadsheet comes.
QString classListText(const QByteArray& bytes);

// Reads the list at `path`: a regular file of at most ClassListLimit bytes.
// False with `problem` in Ukrainian words otherwise.
bool readClassList(const QString& path, ClassList& list, QString& problem);

// The lists in <place>/class-lists, by group; a file that cannot be read is
// a problem of the journal (its path and why), never skipped in silence. No
// folder: no lists.
QList<ClassList> readClassLists(const QString& place, QList<journal::Problem>& problems);

// Writes a group's list (classListLines, UTF-8) through core/output_file,
// making the lists' folder when missing. Empty on success, else why not.
QString writeClassList(const QString& place, const QString& group, const QStringList& names,
                       const QList<QStringList>& accounts = {});

// The pupils of a group's list with no record among those summarised.
struct NotYet {
    QString group;
    QStringList names;
};

// For each list (in the order given) the names with no summary row of the
// same group and name keys; lists with every pupil present are left out.
QList<NotYet> pupilsWithoutAttempt(const QList<ClassList>& lists, const QList<journal::SummaryRow>& rows);

}  // namespace dpu
