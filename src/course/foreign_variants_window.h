#pragma once
// TAVTOMATS: the picture of foreign-made variants of the rifle. The space
// bar hands over to the animation of the rifle's action.

#include "course/course_window.h"

namespace forms {

class TAVTOMATS : public CourseWindow {
    Q_OBJECT

public:
    TAVTOMATS();

    tk::Picture* Image1{};
    tk::Label* Label1{};
    tk::Label* Label2{};

    void FormKeyPress(QChar key) override;
};

inline tk::FormRef<TAVTOMATS> AVTOMATS;

}  // namespace forms
