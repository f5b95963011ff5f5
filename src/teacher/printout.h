#pragma once
// The printout of a view: a table on A4 pages, the heading and the date on
// every page, and a chart above the table when there is one.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;
class QRect;
class QTextDocument;

namespace dpu::teacher {

struct Printout {
    QString title;
    QString selection;  // the filters in words, empty for none
    QDate made;
    QStringList header;
    QStringList rows;  // cells joined by tabs
    // Draws a chart above the table on the first page, when set.
    std::function<void(QPainter&, const QRect&)> chart;
};

// The table as a document (escaped text; a name cannot inject markup).
QString printoutHtml(const Printout& printout);

// Lays the printout out on the printer's pages. False when the painter could
// not start (no printer, an unwritable PDF).
bool printPrintout(const Printout& printout, QPrinter& printer);

}  // namespace dpu::teacher
