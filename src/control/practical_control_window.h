#pragma once
// TZBORKA: the practical control. The trainee takes the rifle apart by
// pressing its parts on the stage pictures in order, then puts it together by
// pressing the loose parts in reverse order, with one safety action per phase.
// Each phase is scored from 12 down; the finish appends two records.

#include "control/attempt_log.h"
#include "core/practical_control.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace forms {

class TZBORKA : public tk::Form {
    Q_OBJECT

public:
    TZBORKA();

    tk::Picture* Image1{};
    tk::Label* Label1{};
    tk::Label* Label2{};
    QLabel* StaticText1{};
    QPushButton* Button1{};

    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Button1Click();

    // The state lives in the model; these read it by the window's names.
    int direction() const { return Model.direction(); }
    int stage() const { return Model.stage(); }
    int disassemblyScore() const { return Model.disassemblyScore(); }
    int assemblyScore() const { return Model.assemblyScore(); }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void WrongPartClick(const char* cue);
    void finish(const dpu::PracticalFinish& result);
    // The attempt's line of the details log, once; a failure still to show.
    std::optional<QString> appendDetails();

    // Direction, Stage, the scores and the safety flags: the rules decide,
    // the window shows what they say.
    dpu::PracticalControl Model;
    // What the trainee did, for the details log.
    bool Recorded{false};
    bool DetailsWritten{false};
};

inline tk::FormRef<TZBORKA> ZBORKA;

}  // namespace forms
