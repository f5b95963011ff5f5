/*
 * Supplies the shadings and shape helpers the part drawings are painted with. A shading function
 * lays its colour stops over the span the caller gives and returns a brush, which the outlined
 * helpers fill a path with before drawing its edge. The box and rounded versions build a path and
 * pass it to the path overload, so pen and brush are set in one place. The painter keeps the last
 * pen and brush set here.
 */
#include "paint_kit.h"

#include <QLinearGradient>
#include <QPen>

namespace stagepics {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first{true};
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    // Draws the edge back to the first point, so callers don't repeat it.
    path.closeSubpath();
    return path;
}

QRectF drawingArea(const dpu::PartRect& rect)
{
    // With x1 = 10 and a width of 40 the area runs from 11.5 to 48.5; a 1.2 pen reaches 0.6 past
    // that.
    return QRectF{rect.x1 + 1.5, rect.y1 + 1.5, rect.width() - 3.0, rect.height() - 3.0};
}

namespace {

QLinearGradient downward(const QRectF& span)
{
    // The gradient is fixed in picture coordinates, so a shape smaller than the span shows just
    // its slice of the shading.
    return QLinearGradient{span.topLeft(), span.bottomLeft()};
}

}  // namespace

QBrush steel(const QRectF& span)
{
    QLinearGradient g{downward(span)};
    g.setColorAt(0.0, QColor{70, 78, 92});
    g.setColorAt(0.22, QColor{150, 160, 176});
    g.setColorAt(0.45, QColor{58, 64, 78});
    g.setColorAt(1.0, QColor{24, 27, 34});
    return QBrush{g};
}

QBrush brightSteel(const QRectF& span)
{
    QLinearGradient g{downward(span)};
    g.setColorAt(0.0, QColor{120, 126, 134});
    g.setColorAt(0.25, QColor{222, 226, 232});
    g.setColorAt(0.55, QColor{150, 156, 164});
    g.setColorAt(1.0, QColor{84, 88, 96});
    return QBrush{g};
}

QBrush wood(const QRectF& span)
{
    QLinearGradient g{downward(span)};
    g.setColorAt(0.0, QColor{226, 140, 72});
    g.setColorAt(0.3, QColor{196, 104, 44});
    g.setColorAt(1.0, QColor{120, 58, 22});
    return QBrush{g};
}

QBrush bakelite(const QRectF& span)
{
    QLinearGradient g{span.topLeft(), span.topRight()};
    g.setColorAt(0.0, QColor{214, 112, 52});
    g.setColorAt(0.45, QColor{176, 80, 34});
    g.setColorAt(1.0, QColor{104, 42, 18});
    return QBrush{g};
}

void outlined(QPainter& painter, const QPainterPath& shape, const QBrush& fill, double penWidth)
{
    painter.setPen(QPen{Outline, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.setBrush(fill);
    painter.drawPath(shape);
}

void outlined(QPainter& painter, const QRectF& box, const QBrush& fill, double penWidth)
{
    QPainterPath path;
    path.addRect(box);
    outlined(painter, path, fill, penWidth);
}

void outlinedRounded(QPainter& painter, const QRectF& box, double radius, const QBrush& fill)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    outlined(painter, path, fill);
}

void stroke(QPainter& painter, QPointF from, QPointF to, const QColor& color, double width)
{
    // Sets the pen alone; the brush stays as it was.
    painter.setPen(QPen{color, width, Qt::SolidLine, Qt::RoundCap});
    painter.drawLine(from, to);
}

}  // namespace stagepics
