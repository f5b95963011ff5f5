#pragma once
// How dpu-questions (and the teacher's window) look at a question's picture:
// read as the program reads it, what it would refuse told in the teacher's
// words, the size it claims too large for the program with the program's own.
// Needs QtGui, so it lives beside the picture reader (library
// dpu_picture_file) and not in dpu_core.

#include "core/question_tool.h"

namespace dpu {

PictureLook lookQuestionPicture(const QString& name, const QString& folder);

// Why the question file `path` cannot be used by the test, checked as
// dpu-questions check does, pictures beside it included (its first problems,
// in the teacher's words); empty when it can. The launcher asks it before a
// class's file stands in for the installed one; the teacher's tools show it.
QString classQuestionsProblem(const QString& path);

// The class folder's question file (when it has one) that the launchers
// refuse, in the teacher's words for a problem line; empty when there is none
// or it can be used.
QString classQuestionsRefusal(const QString& classFolder);

}  // namespace dpu
