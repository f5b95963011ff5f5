#pragma once
// TFormgun: window 3 of the study course, how the rifle's automatic action
// works. A bullet runs along the bore of a sectioned barrel, the piston rod
// goes back, a chart of gas pressure and bullet velocity unrolls, and past
// the muzzle the bullet falls and leaves a trace drawn straight on the
// window's surface. Enter replays; the space bar hands over to TFormg.

#include "core/gun_animation.h"
#include "course/course_window.h"
#include "toolkit/controls.h"

#include <QRegion>
#include <QSet>
#include <cstdint>

class QPlainTextEdit;

namespace forms {

class TFormgun : public CourseWindow {
    Q_OBJECT

public:
    TFormgun();

    tk::Picture* Image1{};  // barrel section
    tk::Picture* Image2{};  // piston rod
    tk::Picture* Image3{};  // bullet
    tk::Label* Label1{};
    tk::Picture* Image4{};  // chart, shows only the part its width uncovers
    tk::Label* Label2{};
    QWidget* Shape1{};
    QPlainTextEdit* Memo1{};
    tk::Timer Timer1;

    void Timer1Timer();
    void FormKeyDown(int key) override;

    // The trace pixels on the window's surface now.
    QRegion trace() const { return m_trace; }

protected:
    void FormCreate() override;
    void FormClose() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the moving pictures stand now.
    dpu::GunScene scene() const;
    void place(const dpu::GunScene& scene);
    void drawTrace(const dpu::TraceDash& dash);
    void loadBullet(const QString& fileName);

    std::uint8_t StartDelay{0};
    // The trace is not kept as a picture: a repaint of any part of the window
    // wipes it there. Pixels drawn since the last paint survive that paint.
    QRegion m_trace;
    QRegion m_fresh;
    QSet<QString> m_failedPictures;
};

inline tk::FormRef<TFormgun> Formgun;

}  // namespace forms
