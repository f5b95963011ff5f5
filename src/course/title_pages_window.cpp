#include "course/title_pages_window.h"

#include "core/course_picture_files.h"
#include "core/course_texts.h"
#include "course/foreign_variants_window.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"

#include <QPlainTextEdit>

namespace forms {

TFIRST_NAV::TFIRST_NAV() : CourseWindow(QStringLiteral("АВТОМАТ КАЛАШНИКОВА"))
{
    const dpu::TitlePage& first = dpu::titlePage(1);
    Label1 = new tk::Label(this, QRect(first.captionLeft, 240, 361, 37), first.caption, tk::FontSpec{32, {}, false},
                           true);
    Image1 = new tk::Picture(this, QRect(QPoint(8, 0), dpu::RiflePicture.size));
    loadStoredPicture(Image1, dpu::storedCoursePicture(dpu::RiflePicture));
    Label2 = new tk::Label(this, QRect(192, 531, 416, 24),
                           QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{19, tk::clBlue, false}, true);
    Memo1 = makeCourseMemo(this, QRect(40, 296, 721, 233), tk::FontSpec{19, tk::clBlue, true});
    setMemoLines(Memo1, first.lines);
}

void TFIRST_NAV::FormCreate()
{
    PageNumber = 1;
}

void TFIRST_NAV::FormKeyPress(QChar key)
{
    if (key != u' ')
        return;
    if (PageNumber >= 1 && PageNumber < dpu::TitlePageCount)
        turnTo(PageNumber + 1);
    else
        handOver(AVTOMATS);
}

void TFIRST_NAV::turnTo(int page)
{
    const dpu::TitlePage& text = dpu::titlePage(page);
    setMemoLines(Memo1, text.lines);
    Label1->move(text.captionLeft, Label1->y());
    Label1->setText(text.caption);
    ++PageNumber;
}

}  // namespace forms
