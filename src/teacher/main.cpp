// dpu-teacher [--write-rows FILE] [FILE|FOLDER]...: "Кабінет викладача", the teacher's desktop
// window over the results logs and the question file.

#include "core/question_file.h"
#include "core/utf8_character_type.h"
#include "teacher/journal_sources.h"
#include "teacher/journal_view.h"
#include "teacher/qt_texts.h"
#include "teacher/screenshots.h"
#include "teacher/teacher_window.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    dpu::keepUtf8CharacterType();
    QApplication::setOrganizationName(QStringLiteral("dpu"));
    QApplication::setApplicationName(QStringLiteral("dpu-teacher"));
    QApplication::setApplicationDisplayName(QStringLiteral("Кабінет викладача"));
    QApplication::setApplicationVersion(QStringLiteral(DPU_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/teacher/dpu-teacher.png")));
    tk::installFontSubstitutes();
    // Qt's own dialogs and buttons (file and print dialogs, Save, Cancel) in
    // Ukrainian; without the translations package they stay in English.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // What that translation lacks ("Folder" in the file dialogs).
    dpu::teacher::MissingQtTexts missing;
    QApplication::installTranslator(&missing);

    // The guide's pictures: dpu-teacher --screenshots OUTPUT_FOLDER RUN_FOLDER
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--screenshots")
        return dpu::teacher::writeScreenshots(args[2], args[3]);

    dpu::teacher::TeacherWindow window;
    QStringList named;
    QString questions;
    QStringList rest = app.arguments().mid(1);
    // --write-rows FILE: the journal's rows shown, rewritten after every change.
    if (const qsizetype at = rest.indexOf(QStringLiteral("--write-rows")); at >= 0 && at + 1 < rest.size()) {
        window.journal()->setRowsFile(rest[at + 1]);
        rest.remove(at, 2);
    }
    for (const QString& arg : rest) {
        // A question file or text named among the logs opens on its own page.
        if (QFileInfo(arg).suffix().compare(QStringLiteral("tst"), Qt::CaseInsensitive) == 0)
            questions = arg;
        else
            named << arg;
    }
    window.openNamed(named);
    window.openQuestions(questions.isEmpty() ? dpu::teacher::defaultQuestionFile() : questions);
    if (!questions.isEmpty() && named.isEmpty())
        window.showPage(1);
    window.show();
    return app.exec();
}
