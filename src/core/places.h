#pragma once
// Every file and folder name the programs use on disk, in one place: the
// launcher, the program, dpu-journal, dpu-teacher, dpu-class-setup and the
// build rules (which read the names below from this header) all take them
// from here.
//
//   <data home>/dpu/               the account's own working folder
//                                  (${XDG_DATA_HOME:-~/.local/share}/dpu)
//   <prefix>/share/dpu/            the installed run-time files
//   <prefix>/libexec/dpu/dpu       the program the launcher starts
//   /etc/dpu/dpu.conf              the machine's setting (settingFilePath)
//   On Windows: %LOCALAPPDATA%\dpu\ is the working folder,
//   %ProgramData%\dpu\dpu.conf the machine's setting, and the installation
//   folder (Program Files\dpu\) holds the programs, the launcher among them,
//   and the run-time files under data\.
//   .../bonuses.bn, bonuses.details  the results log and its details, read
//                                  and written by bare name in the working
//                                  folder
//   <class>/results/<user>/<host>.bn, <host>.details
//                                  a trainee's results written on <host>, in
//                                  the trainee's own folder of a class folder
//   <place>/class-lists/<group>.txt  the pupils of a group, one name a line;
//                                  <place> is the class folder, or the folder
//                                  of the results logs the teacher opened

#include <QString>

namespace dpu {

// The name of the program's folder under share/, libexec/, the account's
// data home and the system configuration folder.
inline constexpr char ProgramFolderName[] = "dpu";
inline constexpr char ResultsFileName[] = "bonuses.bn";
inline constexpr char DetailsFileName[] = "bonuses.details";
inline constexpr char SettingFileName[] = "dpu.conf";
// The folder of a class folder that holds the accounts' results.
inline constexpr char ClassResultsFolder[] = "results";

// The account the program runs under, not what the environment claims.
QString userName();

// The host name as this machine gives it, up to its first dot.
QString shortHostName();

// The account's own working folder: $XDG_DATA_HOME/dpu, or
// ~/.local/share/dpu when XDG_DATA_HOME is empty or relative.
QString ownWorkingFolder();

// The folder of a Windows installation that holds the run-time files.
inline constexpr char WindowsDataFolder[] = "data";

// The installed run-time files and program of an installation prefix (on
// Windows, of the installation folder).
QString installedDataFolder(const QString& prefix);
QString installedProgram(const QString& prefix);
// The teacher's window of an installation.
QString installedTeacherProgram(const QString& prefix);

// Where the setting lives: the file named by useSettingFile when one is,
// else the file of the installation the running program belongs to
// (settingFilePathFor its prefix), else the one under the system
// configuration folder of the build.
QString settingFilePath();
// Names the setting's file for this process, so that a test never reads or
// touches the machine's real one; an empty path goes back to the usual place.
void useSettingFile(const QString& path);
// Where the setting lives for an installation prefix: /etc/dpu/dpu.conf for
// /usr, /etc/opt/NAME/dpu/dpu.conf for /opt/NAME, else PREFIX/etc/dpu/dpu.conf.
QString settingFilePathFor(const QString& prefix);

// The "<host>-<user>" a class results file belongs to; empty for a file that
// lies in no class folder.
QString classSourceOf(const QString& resultsFile);

// The extension of a trainee's results file in a class folder.
inline constexpr char ClassResultsSuffix[] = ".bn";

// `name` with anything that cannot stand in one file name (a slash, a
// leading dot, control characters) replaced by "_".
QString safeFileName(const QString& name);

// The folder of a journal's class lists, and a group's list in it.
inline constexpr char ClassListsFolder[] = "class-lists";
inline constexpr char ClassListSuffix[] = ".txt";
// <place>/class-lists
QString classListsFolder(const QString& place);
// <place>/class-lists/<group>.txt, the group's name made safe as a file name.
QString classListFile(const QString& place, const QString& group);

// <class>/results
QString classResultsFolder(const QString& classFolder);
// <class>/results/<user>
QString classTraineeFolder(const QString& classFolder, const QString& user);
// <class>/results/<user>/<host>.bn
QString classResultsFile(const QString& classFolder, const QString& user, const QString& host);

}  // namespace dpu
