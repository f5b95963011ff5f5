#pragma once
// Where the theory test window puts a question: its size, the picture area,
// the question line, the answers and their fonts. The test window and the
// teacher's preview of a question both read them, so the preview cannot drift
// from what a trainee sees. The picture's room, which dpu-questions checks
// pictures against, is in core/question_picture_room.h.

#include "core/question_picture_room.h"

#include <QRect>
#include <QSize>

namespace dpu::theory_layout {

inline constexpr QSize ClientSize{TheoryTestWidth, 542};
inline constexpr int WindowFontPixels = 11;

// The picture sits centred on the window at this row, cut to this box.
inline constexpr QRect PictureArea{8, QuestionPictureTop, 433, 209};
// The question: one line, blue and bold, centred on the window at this row.
inline constexpr QRect QuestionLabel{32, QuestionLineTop, 49, 20};
inline constexpr int QuestionFontPixels = 16;

inline constexpr QRect AnswersFrame{80, 328, 465, 105};
inline constexpr int AnswersFrameFontPixels = 16;
inline constexpr QRect AnswerButton1{96, 360, 433, 17};
inline constexpr QRect AnswerButton2{96, 384, 441, 17};
inline constexpr QRect AnswerButton3{96, 408, 441, 17};

// The rest of the window, which the preview does not show.
inline constexpr QRect OkButton{80, 456, 129, 33};
inline constexpr QRect NextButton{416, 456, 129, 33};
inline constexpr QRect ClockCaption{16, 520, 99, 16};
inline constexpr QRect ClockBar{120, 520, 497, 16};
// The feedback word, at this row, centred on FeedbackCentreWidth, not on
// the window's width.
inline constexpr QRect FeedbackLabel{224, 7, 7, 24};
inline constexpr int FeedbackCentreWidth = 633;

}  // namespace dpu::theory_layout
