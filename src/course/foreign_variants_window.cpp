#include "course/foreign_variants_window.h"

#include "core/course_picture_files.h"
#include "course/animation_window.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"

namespace forms {

TAVTOMATS::TAVTOMATS() : CourseWindow(QStringLiteral("ЗАРУБІЖНІ АНАЛОГИ АВТОМАТА КАЛАШНИКОВА"))
{
    Image1 = new tk::Picture(this, QRect(QPoint(56, 32), dpu::VariantsPicture.size));
    loadStoredPicture(Image1, dpu::storedCoursePicture(dpu::VariantsPicture));
    Label1 = new tk::Label(this, QRect(32, 8, 744, 24),
                           QStringLiteral("АВТОМАТИ КАЛАШНИКОВА СТОЯТЬ НА ОЗБРОЄНІ В БАГАТЬОХ КРАЇНАХ СВІТУ"),
                           tk::FontSpec{19, tk::clBlue, false}, true);
    Label2 = new tk::Label(this, QRect(200, 552, 416, 24),
                           QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{19, tk::clBlue, false}, true);
}

void TAVTOMATS::FormKeyPress(QChar key)
{
    if (key == u' ')
        handOver(Formgun);
}

}  // namespace forms
