// dpu-questions: the teachers' tool for the question file "query.tst".
//
//   dpu-questions build TEXT -o query.tst   the UTF-8 text -> the question file
//   dpu-questions dump query.tst [-o TEXT]  the question file -> the text
//   dpu-questions check query.tst           is the file fit for the test?
//
// The work is done in dpu_core (core/question_tool.h); this adds the picture
// decoders and the process.

#include "core/question_tool.h"
#include "question_picture_look.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return dpu::runQuestionTool(QCoreApplication::arguments().mid(1), dpu::lookQuestionPicture, stdout, stderr);
}
