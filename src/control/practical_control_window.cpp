#include "control/practical_control_window.h"

#include "control/registration_window.h"
#include "core/practical_rules.h"
#include "core/stages.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/guard.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sound_output.h"

namespace forms {
namespace {

QString stagePicture(int stage)
{
    return QString::fromUtf8(dpu::stagePicture(stage));
}

}  // namespace

TZBORKA::TZBORKA()
{
    setWindowTitle(QStringLiteral("НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    setClientSize(tk::ActivityClientSize);
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);

    Image1 = new tk::Picture(this, QRect(0, 0, 785, 305));
    Image1->onMouseDown = [this](Qt::MouseButton button, int x, int y) { Image1MouseDown(button, x, y); };
    Label1 = new tk::Label(this, QRect(64, 504, 675, 20),
                           QStringLiteral("Наведіть вказівник миші на деталь, яку ви хочете відєднати і натисніть "
                                          "ліву кнопку миші"),
                           tk::FontSpec{16, tk::clRed, false}, true);
    Label2 = new tk::Label(this, QRect(224, 536, 351, 20), QStringLiteral("РОЗБИРАННЯ АВТОМАТА КЛАШНИКОВА"),
                           tk::FontSpec{16, tk::clBlue, true}, true);
    StaticText1 = new QLabel(this);
    StaticText1->setGeometry(200, 80, 4, 4);
    StaticText1->setFocusPolicy(Qt::TabFocus);
    Button1 = tk::makeButton(this, QRect(16, 392, 761, 25), dpu::PracticalControl::safetyText(dpu::DisassemblyPhase),
                             tk::FontSpec{11, tk::clBlue, true}, false);
    QWidget::setTabOrder(StaticText1, Button1);
    tk::onClick(Button1, [this] { Button1Click(); });
}

void TZBORKA::FormCreate()
{
    Model = dpu::PracticalControl{};
    Image1->loadFromFile(stagePicture(1));
}

void TZBORKA::FormClose()
{
    // The launch resumes the music after this window: it must find the music
    // file in the player, not the last cue.
    tk::SoundOutput::instance().RestoreMusic();
    // In place of the two records when the control was broken off.
    showDetailsFailure(appendDetails());
}

std::optional<QString> TZBORKA::appendDetails()
{
    return appendTraineeAttempt(DetailsWritten, Model.details(Recorded, FormReg->ResultRec.controlDate()));
}

void TZBORKA::Image1MouseDown(Qt::MouseButton, int x, int y)
{
    const dpu::PracticalOutcome out = Model.press(x, y);
    if (out.safetyVisible)
        Button1->setVisible(*out.safetyVisible);
    if (out.heading)
        Label2->setText(*out.heading);
    if (out.missed) {
        WrongPartClick(out.cue);
        return;
    }
    if (!out.cue)
        return;
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(out.cue));
    if (out.safetyText)
        Button1->setText(*out.safetyText);
    if (out.finish)
        finish(*out.finish);
    if (out.picture) {
        Image1->loadFromFile(stagePicture(*out.picture));
        Model.stagePictureShown();
    }
}

void TZBORKA::WrongPartClick(const char* cue)
{
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(cue));
}

void TZBORKA::Button1Click()
{
    const dpu::PracticalOutcome out = Model.safetyPress();
    if (out.safetyVisible)
        Button1->setVisible(*out.safetyVisible);
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(out.cue));
}

void TZBORKA::finish(const dpu::PracticalFinish& result)
{
    // A missing picture is reported but must not cost the trainee the records.
    tk::guarded([this] { Image1->loadFromFile(stagePicture(1)); });
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(result.cue));
    tk::showInformationBox(result.message);

    // Records that could not be written end the finish here; the window stays
    // open at assembly stage 1, where no press can reach the finish again.
    // The details line right after the records, while a logout still waits.
    std::optional<QString> detailsFailure;
    if (AppendControlResults(result.records, [&] {
            Recorded = true;
            detailsFailure = appendDetails();
        })) {
        showDetailsFailure(detailsFailure);
        close();
    }
}

}  // namespace forms
