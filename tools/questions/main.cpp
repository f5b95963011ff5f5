// dpu-questions: the teachers' tool for the question file "query.tst".
//
//   dpu-questions build TEXT -o query.tst   the UTF-8 text -> the question file
//   dpu-questions dump query.tst [-o TEXT]  the question file -> the text
//   dpu-questions check query.tst           is the file fit for the test?
//
// The work is done in question_cli.h (library dpu_question_cli); this adds
// the picture decoders, the test window's fonts for measuring the texts, and
// the process.

#include "question_cli.h"
#include "toolkit/fonts.h"
#include "toolkit/question_picture_look.h"
#include "toolkit/question_text_fit.h"

#include "core/output_file.h"
#include "core/platform.h"

#include <QApplication>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // The offscreen platform asks for the session's runtime folder, which a
    // server's shell may not have; that is no concern of this tool's output.
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("QStandardPaths:")))
            qtDefault(type, context, text);
    });
    // The texts are measured in the test window's fonts, which needs the
    // window layer but never a display: the offscreen platform serves.
    std::vector<char*> qtArgs(argv, argv + argc);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    qtArgs.insert(qtArgs.begin() + 1, {platform, offscreen});
    int qtArgc = static_cast<int>(qtArgs.size());
    QApplication app(qtArgc, qtArgs.data());
    dpu::os::useUtf8Console();
    tk::installFontSubstitutes();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && args[0] == u"--version") {
        dpu::output::StreamOutput out;
        out.write(QByteArrayLiteral("dpu-questions " DPU_VERSION "\n"));
        if (!out.finish()) {
            std::fputs((out.error() + u'\n').toUtf8().constData(), stderr);
            return 2;
        }
        return 0;
    }
    return dpu::runQuestionTool(args, dpu::lookQuestionPicture, 1, stderr, tk::cutQuestionFields);
}
