#pragma once
// TZBORKA: the practical control. The trainee takes the rifle apart by
// pressing its parts on the stage pictures in order, then puts it together by
// pressing the loose parts in reverse order, with one safety action per phase.
// Each phase is scored from 12 down; the finish appends two records.

#include "control/attempt_log.h"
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

    int direction() const { return Direction; }
    int stage() const { return Stage; }
    int disassemblyScore() const { return DisassemblyScore; }
    int assemblyScore() const { return AssemblyScore; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void WrongPartClick();
    void finish();

    int Direction{+1};
    int Stage{1};
    int DisassemblyScore{12};
    int AssemblyScore{12};
    bool StagePenalised{false};
    bool DisassemblySafetyDone{false};
    bool AssemblySafetyDone{false};
    bool DisassemblySafetyUsed{false};
    bool AssemblySafetyUsed{false};
    // What the trainee did, for the details log.
    PracticalAttempt Attempt;
    bool Finished{false};
    bool Recorded{false};
    bool DetailsWritten{false};
};

inline tk::FormRef<TZBORKA> ZBORKA;

}  // namespace forms
