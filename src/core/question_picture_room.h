#pragma once
// The room the theory test window gives a question's picture: the window's
// width across, and from the picture's row down to the question line. The
// window is laid out by these (core/theory_test_layout.h), and
// dpu-questions check tells a picture that would not show whole by them.

namespace dpu {

inline constexpr int TheoryTestWidth = 625;     // the window's client area
inline constexpr int QuestionPictureTop = 40;   // the picture's top row
inline constexpr int QuestionLineTop = 286;     // the question line's top row

// The largest picture that shows whole above the question line.
inline constexpr int QuestionPictureMaxWidth = TheoryTestWidth;
inline constexpr int QuestionPictureMaxHeight = QuestionLineTop - QuestionPictureTop;

}  // namespace dpu
