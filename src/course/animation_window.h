#pragma once
// TFormgun: the principle of the rifle's automatic action. A stand-in that
// carries the caption and the hand-over to the characteristics window.

#include "course/course_window.h"

namespace forms {

class TFormgun : public CourseWindow {
    Q_OBJECT

public:
    TFormgun();

    void FormKeyDown(int key) override;
};

inline TFormgun* Formgun = nullptr;

}  // namespace forms
