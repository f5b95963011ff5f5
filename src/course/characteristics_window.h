#pragma once
// TFormg: the combat characteristics of the АКМ and the АК-74 in a fixed
// table, a note on the two models and the caliber picture, which alternates
// between its two phases. The space bar hands over to the parts explorer.

#include "course/course_window.h"

class QTableWidget;

namespace forms {

class TFormg : public CourseWindow {
    Q_OBJECT

public:
    TFormg();

    tk::Label* Label1{};
    tk::Picture* Image1{};
    tk::Label* Label2{};
    tk::Label* Label3{};
    QPlainTextEdit* Memo1{};
    QTableWidget* StringGrid1{};
    tk::Timer Timer1;

    void FormKeyPress(QChar key) override;
    void Timer1Timer();

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    // A caliber picture that cannot be loaded is reported once; the window
    // goes on with the picture it has.
    void loadCaliber(const QString& fileName);

    bool CaliberPhase{false};
    bool m_pictureFailureReported{false};
};

inline tk::FormRef<TFormg> Formg;

}  // namespace forms
