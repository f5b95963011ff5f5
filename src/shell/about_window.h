#pragma once
// TAbout: who made the program, what it is for, where to ask for it.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class QPlainTextEdit;

namespace forms {

class TAbout : public tk::Form {
    Q_OBJECT

public:
    TAbout();

    tk::Picture* Image1{};
    QPlainTextEdit* Memo1{};
    QPushButton* Bok{};
    QPlainTextEdit* Memo2{};
};

inline tk::FormRef<TAbout> About;

}  // namespace forms
