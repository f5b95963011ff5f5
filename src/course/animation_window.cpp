#include "course/animation_window.h"

#include "course/characteristics_window.h"

namespace forms {

TFormgun::TFormgun() : CourseWindow(QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА КАЛАШНИКОВА")) {}

void TFormgun::FormKeyDown(int key)
{
    if (key == 32)
        handOver(Formg);
}

}  // namespace forms
