#include "course/characteristics_window.h"

namespace forms {

TFormg::TFormg() : CourseWindow(QStringLiteral("ОСНОВНІ ХАРАКТЕРИСТИКИ АВТОМАТА КАЛАШНИКОВА")) {}

}  // namespace forms
