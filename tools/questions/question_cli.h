#pragma once
// dpu-questions' command line as a unit the tests drive: building the question
// file from its text, dumping it back to text, and checking it with the check
// of core/question_tool.h.

#include "core/question_tool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace dpu {

// The whole command line after the program name; messages go to err, a dump
// without -o, --help and what was done to the descriptor outFd, which is
// closed at the end so a failed write is told. Returns the exit status: 0 all
// well, 1 problems found, 2 wrong use or a file that cannot be read or written.
// fitText (when given) measures the texts as the test window shows them.
int runQuestionTool(const QStringList& args, const PictureLooker& lookPicture, int outFd, std::FILE* err,
                    const TextFitter& fitText = {});

// readRegularFile, the reading both the tool and the teacher's window use,
// is in core/question_tool.h.

}  // namespace dpu
