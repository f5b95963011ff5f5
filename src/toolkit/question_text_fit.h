#pragma once
// Whether a question's texts fit where the theory test window shows them: the
// question one line across the window in its bold font, each answer in its
// button's box. Measured with the test window's own controls and fonts
// (core/theory_test_layout.h), so the teacher's editor and preview and
// `dpu-questions check` say the same. Needs a QApplication.

#include <QString>

#include <array>
#include <vector>

namespace tk {

// The fields shown cut off: 0 the question, 1..3 the answers; in that order.
std::vector<int> cutQuestionFields(const QString& question, const std::array<QString, 3>& answers);

}  // namespace tk
