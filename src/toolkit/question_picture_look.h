#pragma once
// How dpu-questions (and the teacher's window) look at a question's picture:
// read as the program reads it, what it would refuse told in the teacher's
// words, the size it claims too large for the program with the program's own.
// Needs QtGui, so it lives beside the picture reader (library
// dpu_picture_file) and not in dpu_core.

#include "core/question_tool.h"

namespace dpu {

PictureLook lookQuestionPicture(const QString& name, const QString& folder);

}  // namespace dpu
