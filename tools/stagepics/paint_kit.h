#pragma once
// Small drawing helpers shared by the part and body drawings: unit coordinates
// inside a part's rectangle, the material shadings and outlined shapes.

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>

#include "core/stages.h"

namespace stagepics {

// Maps unit coordinates (u across 0..1 from the left, v down 0..1 from the top)
// into a rectangle, so a part drawn through a Frame fits any rectangle it gets.
class Frame {
public:
    explicit Frame(const QRectF& rect) : m_rect{rect} {}

    double x(double u) const { return m_rect.left() + u * m_rect.width(); }
    double y(double v) const { return m_rect.top() + v * m_rect.height(); }
    QPointF at(double u, double v) const { return {x(u), y(v)}; }
    QRectF box(double u1, double v1, double u2, double v2) const { return QRectF{at(u1, v1), at(u2, v2)}; }
    // A part of this frame, as a frame of its own.
    Frame sub(double u1, double v1, double u2, double v2) const { return Frame{box(u1, v1, u2, v2)}; }
    const QRectF& rect() const { return m_rect; }
    double width() const { return m_rect.width(); }
    double height() const { return m_rect.height(); }

private:
    QRectF m_rect;
};

// The drawing area of a table rectangle: inset so that the outline and its
// anti-aliasing stay strictly inside (an edge pixel is not part of the rect).
QRectF drawingArea(const dpu::PartRect& rect);

// Blued steel: blue-black with a highlight band near the top edge.
QBrush steel(const QRectF& span);
// Bright steel of the cleaning kit (case, accessories).
QBrush brightSteel(const QRectF& span);
// Stock, grip and handguards.
QBrush wood(const QRectF& span);
// The magazine's orange-brown bakelite, lit from the front.
QBrush bakelite(const QRectF& span);

inline const QColor Outline{20, 20, 24};
inline const QColor Hole{12, 12, 16};

// A closed outline through the points, in picture coordinates.
QPainterPath polygon(std::initializer_list<QPointF> points);

// Fills a shape and draws its dark outline.
void outlined(QPainter& painter, const QPainterPath& shape, const QBrush& fill, double penWidth = 1.0);
void outlined(QPainter& painter, const QRectF& box, const QBrush& fill, double penWidth = 1.0);
void outlinedRounded(QPainter& painter, const QRectF& box, double radius, const QBrush& fill);
// A thin line for ribs, grooves and highlights.
void stroke(QPainter& painter, QPointF from, QPointF to, const QColor& color, double width = 1.0);

}  // namespace stagepics
