/*
 * Builds the window that shows the accessories picture between a red title and a blue prompt, and
 * closes it on the space bar.
 */
#include "course/accessories_window.h"

#include "core/course_picture_files.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"

namespace forms {

TFormDodat::TFormDodat() : CourseWindow(QStringLiteral("ДОДАТКОВІ ЧАСТИНИ"))
{
    // Only the position is fixed here: the size comes from the same AccessoriesPicture entry that
    // the stored image is looked up by, so the two stay matched.
    Image1 = new tk::Picture(this, QRect(QPoint(183, 32), dpu::AccessoriesPicture.size));
    loadStoredPicture(Image1, dpu::storedCoursePicture(dpu::AccessoriesPicture));
    Label3 = new tk::Label(this, QRect(183, 551, 416, 24),
                           QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{19, tk::clBlue, false}, true);
    Label1 = new tk::Label(this, QRect(87, -5, 637, 29),
                           QStringLiteral("До складу автомата Калашникова також входять :  "),
                           tk::FontSpec{24, tk::clRed, true}, true);
}

// Every window underneath already waits to close, so closing this one ends
// the whole course.
void TFormDodat::FormKeyDown(int key)
{
    if (key == KeySpace)
        close();
}

}  // namespace forms
