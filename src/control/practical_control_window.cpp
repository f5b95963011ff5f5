#include "control/practical_control_window.h"

#include "control/registration_window.h"
#include "core/cue_names.h"
#include "core/practical_rules.h"
#include "core/stages.h"
#include "toolkit/fonts.h"
#include "toolkit/guard.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sound_output.h"

#include <array>

namespace forms {
namespace {

const QString DisassemblySafetyText = QStringLiteral(
    "Зняти автомат з запобіжника, перевірити відсутність патрону у патронику та натиснути спусковий гачок");
const QString AssemblySafetyText = QStringLiteral("Натиснути спусковий гачок і поставити автомат на запобіжник");

QString stagePicture(int stage)
{
    return QString::fromUtf8(dpu::stagePicture(stage));
}

}  // namespace

TZBORKA::TZBORKA()
{
    setWindowTitle(QStringLiteral("НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    setClientSize(792, 573);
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
    Button1 = tk::makeButton(this, QRect(16, 392, 761, 25), DisassemblySafetyText,
                             tk::FontSpec{11, tk::clBlue, true}, false);
    QWidget::setTabOrder(StaticText1, Button1);
    tk::onClick(Button1, [this] { Button1Click(); });
}

void TZBORKA::FormCreate()
{
    Direction = +1;
    Stage = 1;
    DisassemblyScore = 12;
    AssemblyScore = 12;
    StagePenalised = false;
    DisassemblySafetyDone = false;
    AssemblySafetyDone = false;
    DisassemblySafetyUsed = false;
    AssemblySafetyUsed = false;
    Attempt.begin();
    Image1->loadFromFile(stagePicture(1));
}

void TZBORKA::FormClose()
{
    // The launch resumes the music after this window: it must find the music
    // file in the player, not the last cue.
    tk::SoundOutput::instance().RestoreMusic();
    // After the two records, or in their place when the control was broken
    // off; once per window.
    if (!DetailsWritten) {
        DetailsWritten = true;
        const dpu::TResultRecord& rec = FormReg->ResultRec;
        const PracticalAttempt::State state{Direction,           Stage,
                                            DisassemblySafetyUsed, DisassemblySafetyDone,
                                            AssemblySafetyUsed,  AssemblySafetyDone,
                                            DisassemblyScore,    AssemblyScore};
        writeAttemptDetails(Attempt.details(state, Finished, Recorded, rec.traineeName(), rec.traineeGroup(),
                                            {rec.controlDate(), rec.controlDate()}));
    }
}

void TZBORKA::Image1MouseDown(Qt::MouseButton, int x, int y)
{
    // The safety button, judged by the stage before this press.
    if (Direction == dpu::DisassemblyPhase) {
        if (Stage >= 5 || DisassemblySafetyUsed)
            Button1->hide();
    } else {
        Button1->setVisible(!(Stage >= 7 || AssemblySafetyUsed));
    }
    Label2->setText(Direction == dpu::DisassemblyPhase ? QStringLiteral("РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА")
                                                       : QStringLiteral("ЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));

    if (!dpu::ClickOnRemainingPart(Direction, Stage, x, y))
        return;
    if (!dpu::ClickOnCurrentPart(Direction, Stage, x, y)) {
        WrongPartClick();
        return;
    }
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::RightPart));
    Stage += Direction;
    if (Stage == dpu::StageCount) {
        Attempt.phaseDone(dpu::DisassemblyPhase);
        Direction = dpu::AssemblyPhase;
        Button1->setText(AssemblySafetyText);
    }
    if (Stage == 1) {
        Attempt.phaseDone(dpu::AssemblyPhase);
        finish();
    }
    Image1->loadFromFile(stagePicture(Stage));
    StagePenalised = false;
}

void TZBORKA::WrongPartClick()
{
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::Wrong));
    Attempt.miss(Direction, Stage);
    // Several wrong presses at one stage cost one point together.
    if (!StagePenalised) {
        if (Direction == dpu::DisassemblyPhase)
            --DisassemblyScore;
        else
            --AssemblyScore;
    }
    StagePenalised = true;
}

void TZBORKA::Button1Click()
{
    // One try per phase: after a press the button stays hidden for the phase.
    const bool disassembly = Direction == dpu::DisassemblyPhase;
    (disassembly ? DisassemblySafetyUsed : AssemblySafetyUsed) = true;
    Button1->hide();
    if (Stage == (disassembly ? 2 : 4)) {
        tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::RightPart));
        (disassembly ? DisassemblySafetyDone : AssemblySafetyDone) = true;
    } else {
        tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::Wrong));
    }
}

void TZBORKA::finish()
{
    // A missing picture is reported but must not cost the trainee the records.
    tk::guarded([this] { Image1->loadFromFile(stagePicture(1)); });
    if (!DisassemblySafetyDone)
        --DisassemblyScore;
    if (!AssemblySafetyDone)
        --AssemblyScore;
    Finished = true;
    const QString message = dpu::scoresMessage(DisassemblyScore, AssemblyScore);
    tk::SoundOutput::instance().PlayCue(QString::fromUtf8(dpu::cue::ControlDone));
    tk::showInformationBox(message);

    // Records that could not be written end the finish here; the window stays
    // open at assembly stage 1, where no press can reach the finish again.
    const std::array<dpu::ResultEntry, 2> records{{
        {QString(dpu::ControlKindDisassembly), DisassemblyScore},
        {QString(dpu::ControlKindAssembly), AssemblyScore},
    }};
    if (AppendControlResults(records)) {
        Recorded = true;
        close();
    }
}

}  // namespace forms
