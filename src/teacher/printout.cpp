/*
 * Turns a Printout into an HTML table or into painted A4 pages, with tabs separating the cells of
 * a row in both. For paper, layOut first measures fonts, column widths, row heights and page
 * breaks into a Layout, and printPrintout then draws from those numbers without measuring the
 * table again. The two must therefore agree on fonts, padding and gaps, or text would leave its
 * cell or rows would run into the foot. The PDF is the same painting sent to a memory buffer.
 */
#include "teacher/printout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace dpu::teacher {

namespace {

// Sizes of the printed page, in points: the body as a school document is
// set, the heading a little larger, the page numbers a little smaller.
constexpr double BodyPoints = 10.5;
constexpr double TitlePoints = 14;
constexpr double FootPoints = 9;
constexpr double MarginMillimetres = 15;
// Includes the 6-point gap left between the chart and the table.
constexpr double ChartMillimetres = 70;

// Measurements for one device in one orientation; changing the page layout makes them stale.
// layOut fills them in order, since row heights need the column widths and page breaks need the
// row heights.
struct Layout {
    QRectF page;            // the printable area, device units
    double unit{0};         // device units per point
    QFont body, bold, title, foot;
    std::vector<double> widths;  // of the columns
    std::vector<double> rowHeights;
    double headerHeight{0};
    double headingHeight{0};  // title and its lines
    double footHeight{0};
    double chartHeight{0};
    // Begins with 0 even when there are no rows, so an empty printout still gets one page.
    std::vector<int> pageStarts;  // the first row of each page
    bool squeezed{false};         // the columns' natural widths exceed the page
};

// 2.5 points on each side of a cell. Measuring and drawing both use it, so text wraps at the width
// it was measured for.
double pad(const Layout& l)
{
    return 2.5 * l.unit;
}

// Tying the font to the device makes its point size resolve at that device's resolution rather
// than the screen's.
QFont fontOf(const QFont& base, double points, bool bold, QPaintDevice* device)
{
    QFont f(base, device);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Height after wrapping to width; the 1e9 is just a height the text will not reach.
double textHeight(const QFont& font, QPaintDevice* device, const QString& text, double width)
{
    const QFontMetricsF m(font, device);
    return m.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text).height();
}

// Columns as wide as their widest cell, shrunk in proportion (never below
// a short word) when the table is wider than the page.
std::vector<double> columnWidths(const Printout& p, const QList<QStringList>& rows, const Layout& l, QPaintDevice* device)
{
    const qsizetype count = p.header.size();
    const QFontMetricsF body(l.body, device), bold(l.bold, device);
    // natural is the width at which nothing wraps, least the width a column keeps when the table
    // has to shrink.
    std::vector<double> natural(static_cast<std::size_t>(count), 0), least(static_cast<std::size_t>(count), 0);
    for (qsizetype c = 0; c < count; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // A header wraps between words, so its longest word sets the floor.
        for (const QString& word : p.header[c].split(u' ', Qt::SkipEmptyParts))
            least[i] = std::max(least[i], bold.horizontalAdvance(word));
        natural[i] = bold.horizontalAdvance(p.header[c]);
    }
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < count && c < row.size(); ++c) {
            const auto i = static_cast<std::size_t>(c);
            natural[i] = std::max(natural[i], body.horizontalAdvance(row[c]));
            // A cell raises the floor to its own width, but to no more than ten digits' width, so
            // one long text cannot claim the page.
            least[i] = std::max(least[i], std::min(body.horizontalAdvance(QStringLiteral("0000000000")),
                                                   body.horizontalAdvance(row[c])));
        }
    const double room = l.page.width();
    for (std::size_t i = 0; i < natural.size(); ++i) {
        natural[i] += 2 * pad(l);
        least[i] += 2 * pad(l);
    }
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    // With natural widths 100 and 200 and room 360, each column gains 30. An empty header gives no
    // columns, so the division is never reached.
    if (total <= room) {
        // Spread what is left over the columns, so the table spans the page.
        for (double& w : natural)
            w += (room - total) / static_cast<double>(natural.size());
        return natural;
    }
    // Each column keeps its least; what is above it shrinks in proportion.
    const double leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
    // Example: natural 300 and 100, least 100 and 50, room 250. above is 400 - 150 = 250, share is
    // 100 / 250 = 0.4, and the widths become 180 and 70, which fill the room. When even the least
    // widths exceed the room, share is 0 and the columns stay at their least.
    const double above = total - leastTotal;
    const double share = above > 0 ? std::max(0.0, room - leastTotal) / above : 0;
    std::vector<double> widths(natural.size());
    for (std::size_t i = 0; i < natural.size(); ++i)
        widths[i] = least[i] + (natural[i] - least[i]) * share;
    return widths;
}

// The tallest wrapped cell decides. l.widths must already be set, and cells beyond the last column
// are ignored, as in drawRow.
double rowHeight(const QStringList& cells, const QFont& font, const Layout& l, QPaintDevice* device)
{
    // Starting from one line keeps a row of empty cells as high as a line of text.
    double h = QFontMetricsF(font, device).height();
    for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(l.widths.size()); ++c)
        h = std::max(h, textHeight(font, device, cells[c], l.widths[static_cast<std::size_t>(c)] - 2 * pad(l)));
    return h + 2 * pad(l);
}

// Used for both measuring and drawing, so the space reserved for the heading matches the lines put
// there.
QStringList headingLines(const Printout& p)
{
    QStringList lines = p.lines;
    if (!p.selection.isEmpty())
        lines << QStringLiteral("Відбір: %1").arg(p.selection);
    return lines;
}

// Takes the page size and resolution from the device, so both must be set before the call.
Layout layOut(const Printout& p, const QList<QStringList>& rows, QPagedPaintDevice& device)
{
    Layout l;
    const QPageLayout pageLayout = device.pageLayout();
    l.page = QRectF(QPointF(0, 0), QSizeF(pageLayout.paintRectPixels(device.logicalDpiX()).size()));
    // A point is 1/72 inch: at 600 dots per inch, one point is about 8.33 device units.
    l.unit = device.logicalDpiY() / 72.0;
    const QFont base(QStringLiteral("DejaVu Sans"));
    l.body = fontOf(base, BodyPoints, false, &device);
    l.bold = fontOf(base, BodyPoints, true, &device);
    l.title = fontOf(base, TitlePoints, true, &device);
    l.foot = fontOf(base, FootPoints, false, &device);
    l.widths = columnWidths(p, rows, l, &device);
    {
        const QFontMetricsF bold(l.bold, &device), body(l.body, &device);
        // Sums the unwrapped widths anew, because l.widths has already been stretched or shrunk to
        // the page and no longer tells whether the table fitted.
        double natural = 0;
        for (qsizetype c = 0; c < p.header.size(); ++c) {
            double w = bold.horizontalAdvance(p.header[c]);
            for (const QStringList& row : rows)
                if (c < row.size())
                    w = std::max(w, body.horizontalAdvance(row[c]));
            natural += w + 2 * pad(l);
        }
        l.squeezed = natural > l.page.width();
    }
    l.headerHeight = rowHeight(p.header, l.bold, l, &device);
    for (const QStringList& row : rows)
        l.rowHeights.push_back(rowHeight(row, l.body, l, &device));
    // The 4 points under the title are repeated when the heading is drawn; the 6 points added
    // after the lines separate them from what follows.
    l.headingHeight = textHeight(l.title, &device, p.title, l.page.width()) + 4 * l.unit;
    for (const QString& line : headingLines(p))
        l.headingHeight += textHeight(l.body, &device, line, l.page.width());
    l.headingHeight += 6 * l.unit;
    l.footHeight = QFontMetricsF(l.foot, &device).height() + 6 * l.unit;
    l.chartHeight = p.chart ? ChartMillimetres / 25.4 * device.logicalDpiY() : 0;

    // Page breaks: a row never splits; each page repeats the header row.
    const double tableTop = l.headingHeight;
    const double bottom = l.page.height() - l.footHeight;
    // Only the first page gives up room to the chart; later pages start at the header row.
    double y = tableTop + l.chartHeight + l.headerHeight;
    l.pageStarts.push_back(0);
    for (std::size_t r = 0; r < l.rowHeights.size(); ++r) {
        // With the table starting at 30, bottom at 120 and three rows of 40, rows 0 and 1 end at
        // 110 and row 2 would end at 150, so pageStarts becomes {0, 2}. The second condition keeps
        // a row taller than the page from opening page after page: it stays as the first row of
        // its page.
        if (y + l.rowHeights[r] > bottom && r > static_cast<std::size_t>(l.pageStarts.back())) {
            l.pageStarts.push_back(static_cast<int>(r));
            y = tableTop + l.headerHeight;
        }
        y += l.rowHeights[r];
    }
    return l;
}

// Draws the borders with the painter's current pen, which the caller sets. The loop runs over the
// columns, so a short row gets empty cells and surplus cells are dropped.
void drawRow(QPainter& painter, const Layout& l, const QStringList& cells, double y, double height, bool header)
{
    double x = 0;
    painter.setFont(header ? l.bold : l.body);
    const double width = std::accumulate(l.widths.begin(), l.widths.end(), 0.0);
    // Filled before the borders, which would otherwise be covered.
    if (header)
        painter.fillRect(QRectF(0, y, width, height), QColor(0xE8, 0xE8, 0xE8));
    for (std::size_t c = 0; c < l.widths.size(); ++c) {
        const QRectF cell(x, y, l.widths[c], height);
        painter.drawRect(cell);
        const QString text = static_cast<qsizetype>(c) < cells.size() ? cells[static_cast<qsizetype>(c)] : QString();
        // Text is black while the grid is grey, so the grid pen is put back for the next cell.
        const QPen grid = painter.pen();
        painter.setPen(Qt::black);
        painter.drawText(cell.adjusted(pad(l), pad(l), -pad(l), -pad(l)), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         text);
        painter.setPen(grid);
        x += l.widths[c];
    }
}

}  // namespace

// Header and cells are escaped, so names containing markup appear as written. Unlike the painted
// table, a row longer than the header keeps its extra cells.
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

// Returns false when painting cannot begin or end on the device. The orientation is settled before
// the painter starts, because the first page is opened with the layout then in force.
bool printPrintout(const Printout& p, QPagedPaintDevice& device)
{
    const auto setPage = [&device](QPageLayout::Orientation orientation) {
        device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                         QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres,
                                                   MarginMillimetres),
                                         QPageLayout::Millimeter));
    };
    setPage(QPageLayout::Portrait);
    QList<QStringList> rows;
    for (const QString& row : p.rows)
        rows << row.split(u'\t');
    Layout l = layOut(p, rows, device);
    // A table too wide for the page's width (the class register) goes across.
    if (l.squeezed) {
        setPage(QPageLayout::Landscape);
        // The whole layout is redone, since page width, wrapping and page breaks all change with
        // the orientation.
        l = layOut(p, rows, device);
    }

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QPen pen(QColor(0x60, 0x60, 0x60));
    pen.setWidthF(0.5 * l.unit);
    const int pages = static_cast<int>(l.pageStarts.size());
    const QString date = p.made.toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList lines = headingLines(p);
    for (int n = 0; n < pages; ++n) {
        if (n > 0)
            device.newPage();
        painter.setPen(Qt::black);
        // The heading on every page: what, for whom, which records.
        double y = 0;
        painter.setFont(l.title);
        QRectF used;
        painter.drawText(QRectF(0, y, l.page.width(), l.headingHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         p.title, &used);
        // used holds the space the text really took, so a wrapped title pushes the lines down.
        y += used.height() + 4 * l.unit;
        painter.setFont(l.body);
        for (const QString& line : lines) {
            painter.drawText(QRectF(0, y, l.page.width(), l.headingHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                             line, &used);
            y += used.height();
        }
        // Goes to the height layOut reserved, from which the page breaks were computed.
        y = l.headingHeight;
        if (n == 0 && p.chart) {
            const QRect area = QRectF(0, y, l.page.width(), l.chartHeight - 6 * l.unit).toRect();
            // Keeps the scaling, the font and whatever the chart callback changes away from the
            // table.
            painter.save();
            // The chart is drawn at screen size and scaled to the page.
            const double scale = area.width() / 700.0;
            painter.translate(area.topLeft());
            painter.scale(scale, scale);
            // Its words in the page's foot size once scaled.
            QFont chartFont = l.foot;
            // At 600 dots per inch and 180 mm of width, scale is about 6.07: the font is set to
            // about 1.48 points and comes out at 9.
            chartFont.setPointSizeF(FootPoints / scale);
            painter.setFont(chartFont);
            p.chart(painter, QRect(0, 0, 700, int(area.height() / scale)));
            painter.restore();
            y += l.chartHeight;
        }
        painter.setPen(pen);
        if (!p.header.isEmpty()) {
            drawRow(painter, l, p.header, y, l.headerHeight, true);
            y += l.headerHeight;
        }
        const int first = l.pageStarts[static_cast<std::size_t>(n)];
        // The next page's first row ends this page; the last page runs to the last row.
        const int end = n + 1 < pages ? l.pageStarts[static_cast<std::size_t>(n) + 1] : static_cast<int>(rows.size());
        for (int r = first; r < end; ++r) {
            drawRow(painter, l, rows[r], y, l.rowHeights[static_cast<std::size_t>(r)], false);
            y += l.rowHeights[static_cast<std::size_t>(r)];
        }
        painter.setPen(Qt::black);
        if (rows.isEmpty()) {
            painter.setFont(l.body);
            painter.drawText(QRectF(0, y + 4 * l.unit, l.page.width(), l.page.height()), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Записів немає."));
        }
        painter.setFont(l.foot);
        const QRectF foot(0, l.page.height() - l.footHeight, l.page.width(), l.footHeight);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Надруковано %1").arg(date));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Сторінка %1 з %2").arg(QString::number(n + 1), QString::number(pages)));
    }
    return painter.end();
}

// Empty when painting failed, so a partly written document is not returned.
QByteArray printoutPdf(const Printout& p)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before bytes is returned, while the buffer it writes
        // to still exists.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Кабінет викладача"));
        writer.setTitle(p.title);
        // Must come before printPrintout, whose measurements are in units of this resolution.
        writer.setResolution(600);
        if (!printPrintout(p, writer))
            return {};
    }
    return bytes;
}

}  // namespace dpu::teacher
