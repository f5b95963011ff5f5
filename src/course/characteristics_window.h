#pragma once
// TFormg: window 4 of the study course, the rifle's main characteristics.

#include "course/course_window.h"

namespace forms {

class TFormg : public CourseWindow {
    Q_OBJECT

public:
    TFormg();
};

inline TFormg* Formg = nullptr;

}  // namespace forms
