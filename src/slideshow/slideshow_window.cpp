#include "slideshow/slideshow_window.h"

#include "core/stages.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"

namespace forms {

TFormtren::TFormtren() : Timer(this, 1000, false, [this] { TimerTimer(); })
{
    setWindowTitle(QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    setClientSize(tk::ActivityClientSize);
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);

    Image1 = new tk::Picture(this, QRect(24, 32, dpu::StagePictureWidth, dpu::StagePictureHeight));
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
    // The hint under the buttons keeps its layout text until the first step.
    const dpu::SlideshowStep first = Steps.start();
    Label1->setText(first.caption);
    setTitle(first.title);
    Image1->loadFromFile(first.picture);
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
    const dpu::SlideshowStep step = Steps.next();
    setTitle(step.title);
    Label3->setText(step.hint);
    Timer.setEnabled(true);
    Label1->setText(step.caption);
}

void TFormtren::TimerTimer()
{
    // The pending state ends before the load, so a picture that fails is
    // reported once and ДАЛІ works again.
    Timer.setEnabled(false);
    Image1->loadFromFile(Steps.shown().picture);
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
