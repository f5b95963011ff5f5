/*
 * Keeps the datable marks of a journal selection in date order and draws them as one coloured line
 * for each kind of control. setEntries filters and sorts, and paintChart relies on both: it reads
 * each day without a check and takes the first and last entries as the ends of the time axis. The
 * window's paintEvent only fills the background and hands over its own rectangle, so a printout
 * gets the same drawing through paintChart.
 */
#include "teacher/score_chart.h"

#include "core/score_levels.h"
#include "teacher/journal_models.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace dpu::teacher {

namespace {

// Indexed by the numeric value of journal::Kind, so the order here must follow that enum.
const std::array<QColor, journal::KindCount> KindColours{QColor(0x1f, 0x5f, 0xbf), QColor(0xc0, 0x50, 0x10),
                                                         QColor(0x20, 0x90, 0x40)};

}  // namespace

ScoreChart::ScoreChart(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("Бали учня за датами: кожен вид контролю — своя лінія"));
}

void ScoreChart::setEntries(const QList<journal::Entry>& entries)
{
    m_entries.clear();
    // A record that cannot be real is in the table below, not on the line of marks.
    for (const journal::Entry& e : entries)
        if (e.day && journal::kindOf(e.kind) != journal::Kind::Other && e.doubts == 0)
            m_entries << e;
    // Stable, so several marks of one day keep the order they came in and the line joins them in
    // it.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const journal::Entry& a, const journal::Entry& b) { return *a.day < *b.day; });
    update();
}

void ScoreChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    paintChart(p, rect());
}

void ScoreChart::paintChart(QPainter& p, const QRect& area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    const int left = area.left() + fm.horizontalAdvance(QStringLiteral("12")) + 12;
    const int top = area.top() + fm.height() + 8;
    const int bottom = area.bottom() - fm.height() - 10;
    const int right = area.right() - 12;
    const QRect plot(QPoint(left, top), QPoint(right, bottom));
    // Too little room for a readable plot: nothing is drawn, and the painter is restored as on the
    // other ways out.
    if (plot.width() < 20 || plot.height() < 20) {
        p.restore();
        return;
    }
    // Bands of the four levels, faintly, then the grid.
    p.setPen(Qt::NoPen);
    // Score 0 lies on the bottom edge and MaxScore one plot height above it: with 12 as the
    // maximum and a height of 120, a score of 3 lies 30 above the bottom.
    const auto yOf = [&](double score) { return plot.bottom() - score / MaxScore * plot.height(); };
    // The edges at 3.5 and 6.5 fall between whole scores, so 3 lies inside the lower band and 4
    // inside the next.
    p.fillRect(QRectF(plot.left(), yOf(3.5), plot.width(), yOf(-0.0) - yOf(3.5)), QColor(0xff, 0xe4, 0xe1, 160));
    p.fillRect(QRectF(plot.left(), yOf(6.5), plot.width(), yOf(3.5) - yOf(6.5)), QColor(0xff, 0xf4, 0xd0, 160));
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1));
    for (int s = 0; s <= MaxScore; s += 3) {
        p.drawLine(QPointF(plot.left(), yOf(s)), QPointF(plot.right(), yOf(s)));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRectF(area.left(), yOf(s) - fm.height() / 2.0, left - area.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(s));
        p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1));
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawRect(plot);
    if (m_entries.isEmpty()) {
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("Немає записів з датою"));
        p.restore();
        return;
    }
    const qint64 first = m_entries.first().day->toJulianDay();
    const qint64 last = m_entries.last().day->toJulianDay();
    // At least 1, so the division in xOf cannot be by zero; marks of a single day go to the middle
    // instead.
    const double span = std::max<qint64>(1, last - first);
    const auto xOf = [&](const QDate& d) {
        if (first == last)
            return plot.left() + plot.width() / 2.0;
        // Ten pixels stay free at each side for the dots. With a width of 220 and ten days between
        // the ends, the fifth day after the first lands at 10 + 5 / 10 * 200 = 110.
        return plot.left() + 10 + (d.toJulianDay() - first) / span * (plot.width() - 20);
    };
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width() / 2, fm.height()), Qt::AlignLeft,
               m_entries.first().day->toString(QStringLiteral("dd.MM.yyyy")));
    if (first != last)
        p.drawText(QRect(plot.center().x(), plot.bottom() + 4, plot.width() / 2, fm.height()), Qt::AlignRight,
                   m_entries.last().day->toString(QStringLiteral("dd.MM.yyyy")));
    int legendX = plot.left();
    for (int k = 0; k < journal::KindCount; ++k) {
        QPainterPath line;
        QList<QPointF> points;
        // A score above the maximum is drawn on the top edge rather than outside the plot.
        for (const journal::Entry& e : m_entries)
            if (static_cast<int>(journal::kindOf(e.kind)) == k)
                points << QPointF(xOf(*e.day), yOf(std::min(e.score, MaxScore)));
        const QColor colour = KindColours[static_cast<std::size_t>(k)];
        if (!points.isEmpty()) {
            line.moveTo(points.first());
            for (const QPointF& pt : points)
                line.lineTo(pt);
            p.setPen(QPen(colour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(line);
            p.setBrush(colour);
            for (const QPointF& pt : points)
                p.drawEllipse(pt, 3.5, 3.5);
        }
        // The legend names a kind even when it has no marks, so colours keep their place from one
        // trainee to the next.
        const QString name = kindText(static_cast<journal::Kind>(k));
        p.fillRect(QRect(legendX, area.top() + 4, 12, fm.height() - 4), colour);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QPoint(legendX + 16, area.top() + fm.ascent() + 2), name);
        legendX += 16 + fm.horizontalAdvance(name) + 18;
    }
    p.restore();
}

}  // namespace dpu::teacher
