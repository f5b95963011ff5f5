#include "teacher/printout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QUrl>

#include <cmath>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace dpu::teacher {

QString printoutHtml(const Printout& p)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const QString& h : p.header)
        html += QStringLiteral("<th bgcolor=\"#e8e8e8\">%1</th>").arg(h.toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    for (const QString& row : p.rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row.split(u'\t'))
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (p.rows.isEmpty())
        html += QStringLiteral("<p>Записів немає.</p>");
    return html;
}

bool printPrintout(const Printout& p, QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const double dpi = printer.resolution();
    const int headingHeight = int(dpi * 0.55);
    const int footerHeight = int(dpi * 0.3);

    QFont font = painter.font();
    font.setPointSizeF(9.5);
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // Pages in the document's own units; the painter is scaled to them.
    const double scale = dpi / 96.0;
    const QSizeF body(page.width() / scale, (page.height() - headingHeight - footerHeight) / scale);
    QString html = printoutHtml(p);
    if (p.chart) {
        // The chart goes in as a picture at the top, so the document's own
        // page breaks place the table below it.
        QImage chart(QSize(int(body.width()), 230) * 2, QImage::Format_RGB32);
        chart.setDevicePixelRatio(2);
        chart.fill(Qt::white);
        QPainter cp(&chart);
        p.chart(cp, QRect(0, 0, int(body.width()), 230));
        cp.end();
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), chart);
        html.prepend(QStringLiteral("<p><img src=\"chart.png\" width=\"%1\" height=\"230\"></p>").arg(int(body.width())));
    }
    doc.setHtml(html);
    doc.setPageSize(body);
    const int pages = qMax(1, doc.pageCount());
    const QString date = p.made.toString(QStringLiteral("dd.MM.yyyy"));
    QFont headingFont = font;
    headingFont.setPointSizeF(12);
    headingFont.setBold(true);
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            printer.newPage();
        painter.setFont(headingFont);
        painter.drawText(QRect(0, 0, page.width() * 3 / 4, headingHeight), Qt::AlignLeft | Qt::AlignTop, p.title);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, page.width(), headingHeight), Qt::AlignRight | Qt::AlignTop, date);
        if (!p.selection.isEmpty())
            painter.drawText(QRect(0, 0, page.width(), headingHeight), Qt::AlignLeft | Qt::AlignBottom,
                             QStringLiteral("Відбір: %1").arg(p.selection));
        painter.drawText(QRect(0, page.height() - footerHeight, page.width(), footerHeight),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Сторінка %1 з %2").arg(n + 1).arg(pages));
        // The slice of the document that falls on this page.
        const double from = n * body.height();
        const double height = body.height();
        painter.save();
        painter.translate(0, headingHeight);
        painter.scale(scale, scale);
        painter.translate(0, -from);
        const QRectF clip(0, from, body.width(), height);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

}  // namespace dpu::teacher
