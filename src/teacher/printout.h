#pragma once
// The printout of a view: a table on A4 pages in 10.5 pt, the heading (what,
// which class, which records) and the table's header row on every page, page
// numbers at the foot, and a chart above the table when there is one.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPagedPaintDevice;
class QRect;
class QTextDocument;

namespace dpu::teacher {

struct Printout {
    QString title;
    QString selection;  // the filters in words, empty for none
    QStringList lines;  // more heading lines: the class, the files
    QDate made;
    QStringList header;
    QStringList rows;  // cells joined by tabs
    // Draws a chart above the table on the first page, when set.
    std::function<void(QPainter&, const QRect&)> chart;
};

// The table as a document (escaped text; a name cannot inject markup).
QString printoutHtml(const Printout& printout);

// Lays the printout out on the pages of a printer or a PDF writer. False when
// the painter could not start (no printer).
bool printPrintout(const Printout& printout, QPagedPaintDevice& printer);

// The printout as a PDF document's bytes (empty when it could not be made).
QByteArray printoutPdf(const Printout& printout);

}  // namespace dpu::teacher
