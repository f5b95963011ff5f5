#pragma once
// TFIRST_NAV: the first window of the study course, a title page and three
// more text pages. The space bar turns the pages and, on the last one, hands
// over to the foreign variants.

#include "course/course_window.h"

#include <cstdint>

namespace forms {

class TFIRST_NAV : public CourseWindow {
    Q_OBJECT

public:
    TFIRST_NAV();

    tk::Label* Label1{};
    tk::Picture* Image1{};
    tk::Label* Label2{};
    QPlainTextEdit* Memo1{};

    void FormKeyPress(QChar key) override;

    int pageNumber() const { return PageNumber; }

protected:
    void FormCreate() override;

private:
    void turnTo(int page);

    std::uint8_t PageNumber{1};
};

inline tk::FormRef<TFIRST_NAV> FIRST_NAV;

}  // namespace forms
