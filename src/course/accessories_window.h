#pragma once
// TFormDodat: the rifle's accessories, the last window of the study course.
// Its space bar closes it, and with it every course window underneath.

#include "course/course_window.h"

namespace forms {

class TFormDodat : public CourseWindow {
    Q_OBJECT

public:
    TFormDodat();

    tk::Picture* Image1{};
    tk::Label* Label3{};
    tk::Label* Label1{};

    void FormKeyDown(int key) override;
};

inline tk::FormRef<TFormDodat> FormDodat;

}  // namespace forms
