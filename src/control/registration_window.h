#pragma once
// TFormReg: who takes the control. Each showing opens the results log for
// appending; ТАК puts the name and group into the record buffer the control
// then fills in and appends.

#include "core/places.h"
#include "core/result_record.h"
#include "core/results_file.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <functional>
#include <span>

class QFrame;
class QLineEdit;
class QScrollArea;

namespace forms {

class TFormReg : public tk::Form {
    Q_OBJECT

public:
    TFormReg();

    QFrame* Panel2{};
    QWidget* ScrollBox{};
    tk::Label* Label1{};
    tk::Label* Label2{};
    QPushButton* But_ok{};
    QPushButton* But_Cancel{};
    QLineEdit* Edit1{};
    QLineEdit* Edit2{};

    void But_okClick();
    void But_CancelClick();

    // The last registration was confirmed: ТАК sets it, ВИХІД clears it, the
    // close box leaves it. The activity launch reads it after the showing.
    bool Registered{false};

    // Filled by ТАК (name, group) and by the control (date, kind, score).
    dpu::TResultRecord ResultRec{};
    // Opened at every showing; closed by the control after its last record.
    dpu::ResultsFile ResultsFile;

protected:
    void FormShow() override;
};

inline TFormReg* FormReg = nullptr;

// Appends a finished control's records to the log of FormReg and closes it.
// A failure is shown in the error box, and the records are not lost: the
// trainee is asked whether to try again, and what stays unwritten goes in
// ahead of the next control's records. True once the records are in the log
// and it is closed.
//
// `recorded` runs right after the records went in, while a logout's signal is
// still held off: what it writes (the attempt's details line) lands with the
// records or, like them, not at all. It must not wait for the trainee.
bool AppendControlResults(std::span<const dpu::ResultEntry> entries, const std::function<void()>& recorded = {});

// The results log, read and appended by bare name from the current folder.
inline const QString ResultsFileName = QLatin1String(dpu::ResultsFileName);

}  // namespace forms
