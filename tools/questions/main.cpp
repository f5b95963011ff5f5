// dpu-questions: the teachers' tool for the question file "query.tst".
//
//   dpu-questions build TEXT -o query.tst   the UTF-8 text -> the question file
//   dpu-questions dump query.tst [-o TEXT]  the question file -> the text
//   dpu-questions check query.tst           is the file fit for the test?
//
// The work is done in question_cli.h (library dpu_question_cli); this adds
// the picture decoders and the process.

#include "question_cli.h"
#include "toolkit/question_picture_look.h"

#include "core/output_file.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && args[0] == u"--version") {
        dpu::output::StreamOutput out;
        out.write(QByteArrayLiteral("dpu-questions " DPU_VERSION "\n"));
        if (!out.finish()) {
            std::fputs(qPrintable(out.error() + u'\n'), stderr);
            return 2;
        }
        return 0;
    }
    return dpu::runQuestionTool(args, dpu::lookQuestionPicture, 1, stderr);
}
