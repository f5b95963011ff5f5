#pragma once
// TFormtren: the endless slideshow of the disassembly and, backwards, the
// assembly of the rifle. ДАЛІ steps one stage: the texts change at once and
// the stage picture follows a second later.

#include "core/slideshow_steps.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace forms {

class TFormtren : public tk::Form {
    Q_OBJECT

public:
    TFormtren();

    tk::Picture* Image1{};
    tk::Label* Label1{};
    tk::Label* Label2{};
    tk::Label* Label3{};
    QPushButton* nextpic{};
    QPushButton* but_exit{};
    tk::Timer Timer;

    void nextpicClick();
    void but_exitClick();
    void TimerTimer();

    // Stage and Direction live in the stepping rule; these read them.
    int stage() const { return Steps.stage(); }
    int direction() const { return Steps.direction(); }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void setTitle(const QString& text);

    dpu::SlideshowSteps Steps;
};

inline tk::FormRef<TFormtren> Formtren;

}  // namespace forms
