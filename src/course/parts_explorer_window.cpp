#include "course/parts_explorer_window.h"

#include "core/explorer_parts.h"
#include "course/accessories_window.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"

namespace forms {

TFormGD::TFormGD()
    : CourseWindow(QStringLiteral("ОСНОВНІ ЧАСТИНИ І МЕХАНІЗМИ АВТОМАТА КАЛАШНИКОВА ТА ЇХ ПРИЗНАЧЕННЯ")),
      Timer1(this, 400, false, [this] { Timer1Timer(); })
{
    Label1 = new tk::Label(this, QRect(16, 384, 643, 24),
                           QStringLiteral("НАВЕДІТЬ МИШКУ НА ДЕТАЛЬ АВТОМАТА І НАТИСНІТЬ ЛІВУ КНОПКУ"),
                           tk::FontSpec{19, tk::clRed, false}, true);
    Label2 = new tk::Label(this, QRect(16, 424, 6, 20), QString(), tk::FontSpec{16, tk::clBlue, true}, true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label3 = new tk::Label(this, QRect(16, 456, 3, 16), QString(), tk::FontSpec{13, tk::clRed, false}, true);
    Label5 = new tk::Label(this, QRect(16, 488, 3, 16), QString(), tk::FontSpec{13, tk::clRed, false}, true);
    Label4 = new tk::Label(this, QRect(184, 540, 416, 24),
                           QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{19, tk::clBlue, false}, true);

    ClickablePicture** members[dpu::ExplorerPartCount] = {&Image1, &Image2, &Image3, &Image4,  &Image5, &Image6,
                                                  &Image7, &Image8, &Image9, &Image10, &Image11};
    using Handler = void (TFormGD::*)();
    const Handler clicks[dpu::ExplorerPartCount] = {
        &TFormGD::Image1Click, &TFormGD::Image2Click, &TFormGD::Image3Click,  &TFormGD::Image4Click,
        &TFormGD::Image5Click, &TFormGD::Image6Click, &TFormGD::Image7Click,  &TFormGD::Image8Click,
        &TFormGD::Image9Click, &TFormGD::Image10Click, &TFormGD::Image11Click};
    for (int n = 1; n <= dpu::ExplorerPartCount; ++n) {
        auto* picture = new ClickablePicture(this, dpu::explorerPartPlace(n));
        loadStoredPicture(picture, QStringLiteral(":/stored/course/part%1.bmp").arg(n));
        picture->setCursor(Qt::PointingHandCursor);
        picture->setToolTip(dpu::coursePart(n).hint);
        picture->onClick = [this, click = clicks[n - 1]] { (this->*click)(); };
        *members[n - 1] = picture;
        m_pictures[static_cast<std::size_t>(n)] = picture;
    }
}

void TFormGD::FormCreate()
{
    Timer1.setEnabled(false);
    FormGD->SelectedPart = 3;
    PreviousPart = 4;
}

void TFormGD::partClick(int part)
{
    // Already on, the timer keeps its rhythm.
    Timer1.setEnabled(true);
    // The part the selection leaves comes back at the next tick, however many
    // clicks come before it: the tick alone would bring back only the last one.
    if (part != SelectedPart)
        m_partsLeft[SelectedPart] = true;
    PreviousPart = SelectedPart;
    SelectedPart = static_cast<std::uint8_t>(part);
    const dpu::CoursePart& texts = dpu::coursePart(part);
    Label2->setText(texts.title);
    Label3->setText(texts.purpose);
    Label5->setText(texts.purpose2);
}

void TFormGD::Timer1Timer()
{
    std::array<bool, dpu::ExplorerPartCount + 1> visible{};
    for (int n = 1; n <= dpu::ExplorerPartCount; ++n)
        visible[static_cast<std::size_t>(n)] = partPicture(n)->isVisibleTo(this);
    for (int n = 1; n <= dpu::ExplorerPartCount; ++n) {
        if (m_partsLeft[static_cast<std::size_t>(n)] && n != SelectedPart)
            visible[static_cast<std::size_t>(n)] = true;
    }
    m_partsLeft.fill(false);
    dpu::blinkTick(SelectedPart, PreviousPart, visible);
    for (int n = 1; n <= dpu::ExplorerPartCount; ++n)
        partPicture(n)->setVisible(visible[static_cast<std::size_t>(n)]);
}

void TFormGD::FormKeyPress(QChar key)
{
    // The timer goes on: the selected part keeps blinking under the next window.
    if (key == u' ')
        handOver(FormDodat);
}

void TFormGD::FormClose()
{
    Timer1.setEnabled(false);
}

}  // namespace forms
