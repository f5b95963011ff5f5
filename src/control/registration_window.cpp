#include "control/registration_window.h"

#include "core/termination_hold.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/message_boxes.h"

#include <QFrame>
#include <QLineEdit>

#include <exception>
#include <functional>
#include <optional>

namespace forms {

TFormReg::TFormReg()
{
    setWindowTitle(QStringLiteral("Регістрація"));
    setClientSize(380, 150);
    setBorderIcons(false);
    placeCentred();
    setColour(palette().color(QPalette::Button));
    setWindowFont(11);

    // A panel with a 4-pixel border, and in it the box that holds the controls.
    Panel2 = new QFrame(this);
    Panel2->setGeometry(0, 0, 380, 150);
    Panel2->setFrameShape(QFrame::NoFrame);
    ScrollBox = new QWidget(Panel2);
    ScrollBox->setGeometry(4, 4, 372, 142);

    const tk::FontSpec labelFont{16, tk::clBlue, true};
    Label1 = new tk::Label(ScrollBox, QRect(44, 25, 53, 20), QStringLiteral("ІМ'Я : "), labelFont, true,
                           tk::Label::Anchor::Right);
    Label2 = new tk::Label(ScrollBox, QRect(24, 63, 73, 20), QStringLiteral("ГРУПА : "), labelFont, true,
                           tk::Label::Anchor::Right);
    const tk::FontSpec defaultFont{11, {}, false};
    But_ok = tk::makeBitmapButton(this, ScrollBox, QRect(72, 105, 75, 25), QStringLiteral("ТАК"),
                                  tk::BitmapKind::Ok, defaultFont, [this] { But_okClick(); });
    But_Cancel = tk::makeBitmapButton(this, ScrollBox, QRect(208, 105, 75, 25), QStringLiteral("ВИХІД"),
                                      tk::BitmapKind::Cancel, defaultFont, [this] { But_CancelClick(); });
    Edit1 = new QLineEdit(ScrollBox);
    Edit1->setGeometry(104, 24, 233, 21);
    Edit2 = new QLineEdit(ScrollBox);
    Edit2->setGeometry(104, 64, 233, 21);

    setDefaultButton(But_ok);
    setCancelButton(But_Cancel);
    QWidget::setTabOrder(But_ok, But_Cancel);
    QWidget::setTabOrder(But_Cancel, Edit1);
    QWidget::setTabOrder(Edit1, Edit2);
    But_ok->setFocus();
}

void TFormReg::FormShow()
{
    // open() closes the opening of an earlier showing first.
    ResultsFile.open(ResultsFileName);
}

void TFormReg::But_okClick()
{
    Registered = true;
    // No check of any kind: empty texts are stored as empty.
    ResultRec.setTraineeName(Edit1->text());
    ResultRec.setTraineeGroup(Edit2->text());
}

void TFormReg::But_CancelClick()
{
    Registered = false;
}

namespace {

// The error box of the failure; false when there was none. The hold spans
// the step and what follows a success, and ends before any box.
bool failed(const std::function<void()>& step, const std::function<void()>& recorded)
{
    std::optional<dpu::TerminationHold> hold{std::in_place};
    try {
        step();
    } catch (const std::exception& e) {
        hold.reset();
        tk::showErrorBox(QString::fromUtf8(e.what()));
        return true;
    }
    if (recorded)
        recorded();
    return false;
}

}  // namespace

bool AppendControlResults(std::span<const dpu::ResultEntry> entries, const std::function<void()>& recorded)
{
    dpu::ResultsFile& file = FormReg->ResultsFile;
    if (!failed([&] { dpu::appendResults(file, FormReg->ResultRec, entries); }, recorded))
        return true;
    // A lock kept a little too long, a log put back by the teacher: another
    // try may well work, and a control done over again costs a lesson. A
    // failed close leaves nothing unwritten and nothing to try again.
    while (file.unwrittenCount() > 0 && tk::askYesNo(QStringLiteral("Спробувати записати ще раз?"))) {
        if (!failed([&] { file.retry(); }, recorded))
            return true;
    }
    return false;
}

}  // namespace forms
