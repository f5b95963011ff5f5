#include "course/characteristics_window.h"

#include "core/course_texts.h"
#include "course/parts_explorer_window.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/message_boxes.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace forms {
namespace {

const QColor ButtonFace{0xC0, 0xC0, 0xC0};
const QColor Highlight{0x00, 0x00, 0x80};
const QColor HighlightText{0xFF, 0xFF, 0xFF};

const int ColumnWidths[dpu::CharacteristicColumns] = {280, 83, 85};
const int RowHeights[dpu::CharacteristicRows] = {24, 24, 24, 23, 24, 23, 24, 24, 24, 24, 24, 24, 24};

// A grid that only shows: no focus, no selection, no editing, no scrolling.
// The current cell, 1,1, is drawn in the selection colours all the same.
QTableWidget* makeGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(dpu::CharacteristicRows, dpu::CharacteristicColumns, parent);
    grid->setGeometry(320, 144, 457, 329);
    grid->setFont(tk::windowFont(11, true));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setEnabled(false);
    for (int c = 0; c < dpu::CharacteristicColumns; ++c)
        grid->setColumnWidth(c, ColumnWidths[c]);
    for (int r = 0; r < dpu::CharacteristicRows; ++r)
        grid->setRowHeight(r, RowHeights[r]);
    // Every cell carries its own colours, so the disabled grid is not greyed.
    for (int r = 0; r < dpu::CharacteristicRows; ++r) {
        for (int c = 0; c < dpu::CharacteristicColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            const bool fixed = r == 0 || c == 0;
            const bool current = r == 1 && c == 1;
            item->setBackground(current ? Highlight : fixed ? ButtonFace : tk::clWhite);
            item->setForeground(current ? HighlightText : tk::clBlack);
            grid->setItem(r, c, item);
        }
    }
    grid->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
    QPalette p = grid->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, tk::clWhite);
    grid->setPalette(p);
    return grid;
}

}  // namespace

TFormg::TFormg()
    : CourseWindow(QStringLiteral("ОСНОВНІ ХАРАКТЕРИСТИКИ АВТОМАТА КАЛАШНИКОВА")),
      Timer1(this, 500, false, [this] { Timer1Timer(); })
{
    Label1 = new tk::Label(this, QRect(112, 0, 515, 29), QStringLiteral("БОЙОВІ ЯКОСТІ АВТОМАТА КАЛАШНИКОВА"),
                           tk::FontSpec{24, tk::clNavy, false}, true);
    Label1->setAutoFillBackground(true);
    QPalette p = Label1->palette();
    p.setColor(QPalette::Window, HighlightText);
    Label1->setPalette(p);
    Image1 = new tk::Picture(this, QRect(48, 160, 257, 253));
    Label2 = new tk::Label(this, QRect(16, 416, 295, 20), QStringLiteral("Калібр - це найменший діаметр ствола"),
                           tk::FontSpec{16, {}, false}, true);
    Label3 = new tk::Label(this, QRect(168, 544, 416, 24),
                           QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{19, tk::clBlue, false}, true);
    Memo1 = makeCourseMemo(this, QRect(32, 48, 721, 73), tk::FontSpec{16, {}, false});
    setMemoLines(Memo1, dpu::characteristicsNote());
    StringGrid1 = makeGrid(this);
}

void TFormg::FormCreate()
{
    Formg->Timer1.setEnabled(true);
    CaliberPhase = false;
    loadCaliber(dpu::caliberPicture(false));
    for (int c = 0; c < dpu::CharacteristicColumns; ++c) {
        const auto& column = dpu::characteristicsColumn(c);
        for (int r = 0; r < dpu::CharacteristicRows; ++r)
            StringGrid1->item(r, c)->setText(column[static_cast<std::size_t>(r)]);
    }
}

// The first tick loads the first picture again, so it stays a full second.
void TFormg::Timer1Timer()
{
    const QString fileName = dpu::caliberPicture(CaliberPhase);
    CaliberPhase = !CaliberPhase;
    loadCaliber(fileName);
}

void TFormg::loadCaliber(const QString& fileName)
{
    try {
        Image1->loadFromFile(fileName);
    } catch (const std::exception& e) {
        // Every tick would fail again: one box per window is enough, and the
        // window goes on (at creation, the table is still filled).
        if (m_pictureFailureReported)
            return;
        m_pictureFailureReported = true;
        tk::showErrorBox(QString::fromUtf8(e.what()));
    }
}

void TFormg::FormKeyPress(QChar key)
{
    // The timer goes on: the picture keeps alternating under the next windows.
    if (key == u' ')
        handOver(FormGD);
}

void TFormg::FormClose()
{
    Formg->Timer1.setEnabled(false);
}

}  // namespace forms
