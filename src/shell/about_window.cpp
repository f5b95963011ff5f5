/*
 * Builds the window with the program's credits: an emblem, two blocks of bold text and an OK
 * button, all at fixed pixel positions. The two string lists hold the texts, makeMemo turns a list
 * into a frameless text box, and the constructor places the parts and then sets the tab order and
 * focus. Nothing grows with its content, so a changed text has to be checked against the rectangle
 * it is given.
 */
#include "shell/about_window.h"

#include "toolkit/colours.h"
#include "toolkit/fonts.h"

#include <QPlainTextEdit>

namespace forms {
namespace {

// Who made the program, then what it is for. The nine lines after the authors
// keep their leading and trailing spaces.
const QStringList Memo1Lines = {
    QStringLiteral("Розробники: викладачі предмета \"Захист Вітчизни\" та програмісти навчального закладу."),
    QStringLiteral("Науковий керівник: викладач-методист допризовної підготовки."),
    QStringLiteral("Консультант: офіцер запасу, викладач вогневої підготовки."),
    QStringLiteral("Програма для навчальних закладів, що викладають курс допризовної підготовки."),
    QStringLiteral("     Рекомендовано Міністерством освіти та науки України, як навчальний електронний підручник"),
    QStringLiteral("з вогневої підготовки для учнів(студентів), які вивчають курс допризовної підготовки."),
    QStringLiteral("      Навчальний програмний комплекс дозволяє, як самостійно, так і під керівництвом вчителя"),
    QStringLiteral("(викладача) вивчитии будову автомата Калашникова, його тактико-технічні характеристики, принцип"),
    QStringLiteral(" дії, та послідовність неповного розбирання і складання після неповного розбирання за допомогою "),
    QStringLiteral("ЕОМ. "),
    QStringLiteral("      Навчальний програмний комплекс дозволяє зробити контроль(самоконтроль) відповідних знань.  "),
    QStringLiteral("Закріплення знань та придбання навичок та умінь у розбиранні і складанні  автомата Калашникова "),
    QStringLiteral("виконується на заняттях з навчальною або бойовою зброєю."),
};

// Nine short lines for a box 153 pixels high, which leaves about 17 pixels for each; another
// entry, or one that wraps, may push the last line out of view.
const QStringList Memo2Lines = {
    QStringLiteral("З питань придбання"),
    QStringLiteral("програми звертайтеся"),
    QStringLiteral("до методичного кабінету"),
    QStringLiteral("вашого управління"),
    QStringLiteral("(відділу) освіти"),
    QStringLiteral("або до навчального"),
    QStringLiteral("закладу-розробника."),
    QStringLiteral("Адреса і телефон -"),
    QStringLiteral("у вашого вчителя."),
};

// The parent owns the returned memo and deletes it, so callers keep the pointer only for access.
QPlainTextEdit* makeMemo(QWidget* parent, const QRect& geometry, const QStringList& lines, int pixelSize)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(geometry);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(tk::windowFont(pixelSize, true));
    // The texts are laid out to fit; a line too long wraps, as in a memo.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With both bars off, text that outgrows the geometry gives no visible sign that there is more
    // below.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(1);
    memo->setPlainText(lines.join(u'\n'));
    return memo;
}

}  // namespace

TAbout::TAbout()
{
    setWindowTitle(QStringLiteral("Про програму"));
    setClientSize(tk::ActivityClientSize);
    setBorderIcons(false);
    placeCentred();
    setColour(tk::clWhite);
    setWindowFont(11);

    // The picture covers x 240 to 579, which leaves the strip from 600 free for Memo2.
    Image1 = new tk::Picture(this, QRect(240, 0, 340, 322));
    Image1->loadStored(QStringLiteral(":/stored/emblem.bmp"));
    Memo1 = makeMemo(this, QRect(24, 321, 769, 208), Memo1Lines, 13);
    Bok = tk::makeBitmapButton(this, this, QRect(336, 535, 97, 33), QStringLiteral("OK"), tk::BitmapKind::Ok,
                               tk::FontSpec{16, {}, true});
    Memo2 = makeMemo(this, QRect(600, 8, 177, 153), Memo2Lines, 11);
    setDefaultButton(Bok);

    // Each call puts its second widget right after its first, so the pairs run from front to back.
    QWidget::setTabOrder(Memo1, Bok);
    QWidget::setTabOrder(Bok, Memo2);
    Memo1->setFocus();
}

}  // namespace forms
