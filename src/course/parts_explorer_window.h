#pragma once
// TFormGD: the rifle's main parts as an exploded view of eleven pictures. A
// click on a part shows its name and purpose and makes its picture blink.
// The space bar hands over to the accessories.

#include "core/course_texts.h"
#include "course/course_window.h"

#include <array>
#include <cstdint>

namespace forms {

class TFormGD : public CourseWindow {
    Q_OBJECT

public:
    TFormGD();

    tk::Label* Label1{};
    tk::Label* Label2{};
    tk::Label* Label3{};
    tk::Label* Label5{};
    tk::Label* Label4{};
    ClickablePicture* Image1{};
    ClickablePicture* Image2{};
    ClickablePicture* Image3{};
    ClickablePicture* Image4{};
    ClickablePicture* Image5{};
    ClickablePicture* Image6{};
    ClickablePicture* Image7{};
    ClickablePicture* Image8{};
    ClickablePicture* Image9{};
    ClickablePicture* Image10{};
    ClickablePicture* Image11{};
    tk::Timer Timer1;

    void Image1Click() { partClick(1); }
    void Image2Click() { partClick(2); }
    void Image3Click() { partClick(3); }
    void Image4Click() { partClick(4); }
    void Image5Click() { partClick(5); }
    void Image6Click() { partClick(6); }
    void Image7Click() { partClick(7); }
    void Image8Click() { partClick(8); }
    void Image9Click() { partClick(9); }
    void Image10Click() { partClick(10); }
    void Image11Click() { partClick(11); }
    void Timer1Timer();
    void FormKeyPress(QChar key) override;

    // part: 1 .. 11
    ClickablePicture* partPicture(int part) const { return m_pictures.at(static_cast<std::size_t>(part)); }
    int selectedPart() const { return SelectedPart; }
    int previousPart() const { return PreviousPart; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void partClick(int part);

    std::uint8_t SelectedPart{3};
    std::uint8_t PreviousPart{4};
    std::array<ClickablePicture*, dpu::ExplorerPartCount + 1> m_pictures{};  // [0] unused
    // Parts the selection has left since the last tick, by number ([0] unused).
    std::array<bool, dpu::ExplorerPartCount + 1> m_partsLeft{};
};

inline tk::FormRef<TFormGD> FormGD;

}  // namespace forms
