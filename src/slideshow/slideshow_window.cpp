#include "slideshow/slideshow_window.h"

#include "core/stages.h"
#include "slideshow/stage_captions.h"
#include "toolkit/fonts.h"

namespace forms {
namespace {

const QString DisassemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА");
const QString AssemblyTitle = QStringLiteral("ПОСЛІДОВНІСТЬ ЗБИРАННЯ АВТОМАТА ПІСЛЯ НЕПОВНОГО РОЗБИРАННЯ");

}  // namespace

TFormtren::TFormtren() : Timer(this, 1000, false, [this] { TimerTimer(); })
{
    setWindowTitle(QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    setClientSize(792, 573);
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);

    Image1 = new tk::Picture(this, QRect(24, 32, 738, 372));
    Label1 = new tk::Label(this, QRect(16, 416, 777, 33), QString(), tk::FontSpec{11, tk::clRed, false}, false);
    Label2 = new tk::Label(this, QRect(40, 4, 0, 24), QString(), tk::FontSpec{19, tk::clBlue, false}, true);
    Label3 = new tk::Label(this, QRect(15, 550, 794, 25),
                           QStringLiteral("Для  розбирання автомата натиснітьт кнопку \"ДАЛІ\",  для виходу "
                                          "натисніть кнопку \"ВИХІД\""),
                           tk::FontSpec{13, tk::clBlue, true}, false);
    nextpic = tk::makeButton(this, QRect(125, 490, 185, 41), QStringLiteral("ДАЛІ"), tk::FontSpec{24, tk::clBlack, false});
    but_exit = tk::makeButton(this, QRect(501, 490, 185, 41), QStringLiteral("ВИХІД"), tk::FontSpec{24, {}, false});
    QWidget::setTabOrder(nextpic, but_exit);
    nextpic->setFocus();

    tk::onClick(nextpic, [this] { nextpicClick(); });
    tk::onClick(but_exit, [this] { but_exitClick(); });
}

void TFormtren::FormCreate()
{
    Stage = 1;
    Direction = 1;
    Label1->setText(DisassemblyCaptions(1));
    setTitle(DisassemblyTitle);
    Image1->loadFromFile(QString::fromUtf8(dpu::stagePicture(1)));
}

// The title is centred on 800 pixels, not on the 792 of the window.
void TFormtren::setTitle(const QString& text)
{
    Label2->setText(text);
    Label2->move((800 - Label2->width()) / 2, Label2->y());
}

void TFormtren::nextpicClick()
{
    // While a picture is pending a press does nothing and is not remembered.
    if (Timer.enabled())
        return;
    Stage = static_cast<std::uint8_t>(Stage + Direction);
    if (Direction == -1) {
        setTitle(AssemblyTitle);
        Label3->setText(QStringLiteral("Для складання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть "
                                       "кнопку \"ВИХІД\""));
    } else {
        setTitle(DisassemblyTitle);
        Label3->setText(QStringLiteral("Для розбирання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть "
                                       "кнопку \"ВИХІД\""));
    }
    Timer.setEnabled(true);
    Label1->setText(Direction == 1 ? DisassemblyCaptions(Stage) : AssemblyCaptions(Stage));
    // The turn comes after the texts: the press that reaches an end still
    // shows the texts of the way it came.
    if (Stage == dpu::StageCount || Stage == 1)
        Direction = static_cast<std::int8_t>(-Direction);
}

void TFormtren::TimerTimer()
{
    // The pending state ends before the load, so a picture that fails is
    // reported once and ДАЛІ works again.
    Timer.setEnabled(false);
    Image1->loadFromFile(QString::fromUtf8(dpu::stagePicture(Stage)));
}

void TFormtren::FormClose()
{
    // A picture still pending must not load, or fail, into a closed window.
    Timer.setEnabled(false);
}

void TFormtren::but_exitClick()
{
    close();
}

}  // namespace forms
