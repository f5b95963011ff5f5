#pragma once
// TFormtren: the endless slideshow of the disassembly and, backwards, the
// assembly of the rifle. ДАЛІ steps one stage: the texts change at once and
// the stage picture follows a second later.

#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <cstdint>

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

    int stage() const { return Stage; }
    int direction() const { return Direction; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void setTitle(const QString& text);

    std::uint8_t Stage{1};
    std::int8_t Direction{1};
};

inline tk::FormRef<TFormtren> Formtren;

}  // namespace forms
