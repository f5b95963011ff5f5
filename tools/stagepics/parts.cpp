#include "parts.h"

#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>

#include "paint_kit.h"

namespace stagepics {

void drawMagazine(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // The curve brings the bottom forward; the front edge is hollow, the rear
    // edge full, as on the real box.
    QPainterPath body;
    body.moveTo(f.at(0.40, 0.0));
    body.lineTo(f.at(1.0, 0.0));
    body.quadTo(f.at(0.99, 0.62), f.at(0.62, 1.0));
    body.lineTo(f.at(0.0, 0.87));
    body.quadTo(f.at(0.40, 0.52), f.at(0.40, 0.0));
    body.closeSubpath();
    outlined(painter, body, bakelite(area), 1.2);

    // Feed lips and the front catch lug show above the body when it is loose.
    outlined(painter, f.box(0.42, 0.0, 0.52, 0.05), steel(f.box(0.42, 0.0, 0.52, 0.05)));

    // Stiffening ribs follow the curve between the two edges.
    for (double t : {0.30, 0.55, 0.78}) {
        QPainterPath rib;
        const double topU{0.40 + t * 0.60};
        const double bottomU{0.0 + t * 0.62};
        const double bottomV{0.87 + t * 0.13};
        rib.moveTo(f.at(topU, 0.06));
        rib.quadTo(f.at(0.40 + t * 0.59, 0.56), f.at(bottomU + 0.02, bottomV - 0.08));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen{QColor{236, 150, 96}, 1.2});
        painter.drawPath(rib);
        painter.setPen(QPen{QColor{96, 38, 14}, 1.0});
        painter.drawPath(rib.translated(1.4, 0.4));
    }

    // Floor plate across the bottom.
    QPainterPath plate;
    plate.moveTo(f.at(0.0, 0.87));
    plate.lineTo(f.at(0.62, 1.0));
    plate.lineTo(f.at(0.66, 0.93));
    plate.lineTo(f.at(0.05, 0.80));
    plate.closeSubpath();
    outlined(painter, plate, QBrush{QColor{90, 36, 14}});
}

void drawCleaningKitCase(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    outlinedRounded(painter, f.box(0.10, 0.10, 0.90, 0.90), 2.0, brightSteel(area));
    // End caps, a little wider than the tube, and the joint of the lid.
    outlinedRounded(painter, f.box(0.0, 0.0, 0.14, 1.0), 1.5, brightSteel(area));
    outlinedRounded(painter, f.box(0.86, 0.0, 1.0, 1.0), 1.5, brightSteel(area));
    stroke(painter, f.at(0.56, 0.14), f.at(0.56, 0.86), QColor{70, 74, 80});
}

void drawCleaningRod(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // The rod's stem; its head (with the hole for the drift) is at the front,
    // the thread for the accessories at the rear.
    outlined(painter, f.box(0.05, 0.24, 0.985, 0.76), steel(f.box(0.05, 0.24, 0.985, 0.76)));
    const double threadLeft{f.x(0.92)};
    for (double x = threadLeft; x < f.x(0.98); x += 2.5)
        stroke(painter, {x, f.y(0.28)}, {x + 1.5, f.y(0.72)}, QColor{30, 32, 38}, 0.8);
    outlinedRounded(painter, f.box(0.0, 0.02, 0.065, 0.98), 2.0, steel(area));
    outlined(painter, f.box(0.065, 0.14, 0.09, 0.86), steel(area));
    const double holeR{std::max(1.0, f.height() * 0.14)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Hole);
    painter.drawEllipse(f.at(0.03, 0.5), holeR * 0.8, holeR);
}

void drawReceiverCover(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // A stamped sheet: its nose tucks under the rear sight block, its square
    // rear end has the hole for the return spring guide's catch.
    QPainterPath sheet;
    sheet.moveTo(f.at(0.0, 0.62));
    sheet.lineTo(f.at(0.02, 0.25));
    sheet.quadTo(f.at(0.04, 0.02), f.at(0.10, 0.02));
    sheet.lineTo(f.at(0.975, 0.0));
    sheet.quadTo(f.at(1.0, 0.0), f.at(1.0, 0.12));
    sheet.lineTo(f.at(1.0, 1.0));
    sheet.lineTo(f.at(0.0, 1.0));
    sheet.closeSubpath();
    outlined(painter, sheet, steel(area), 1.2);

    // The bend of the side wall and its lower flange.
    stroke(painter, f.at(0.03, 0.74), f.at(0.99, 0.74), QColor{110, 118, 132});
    stroke(painter, f.at(0.03, 0.80), f.at(0.99, 0.80), QColor{16, 18, 22});
    // Transverse stiffening ribs on the rear half.
    for (double u : {0.50, 0.58, 0.66, 0.74, 0.82}) {
        stroke(painter, f.at(u, 0.14), f.at(u, 0.64), QColor{150, 160, 176}, 1.4);
        stroke(painter, f.at(u + 0.012, 0.14), f.at(u + 0.012, 0.64), QColor{16, 18, 22}, 1.0);
    }
    // Hole at the rear with the catch of the guide showing through.
    const QPointF hole{f.at(0.955, 0.42)};
    const double r{f.height() * 0.17};
    painter.setPen(QPen{Outline, 1.0});
    painter.setBrush(Hole);
    painter.drawEllipse(hole, r * 1.2, r * 1.2);
    painter.setBrush(QColor{150, 160, 176});
    painter.drawEllipse(hole, r * 0.6, r * 0.6);
}

void drawReturnMechanism(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    const double springEnd{0.80};
    const double top{f.y(0.10)};
    const double bottom{f.y(0.90)};
    const double coilHeight{bottom - top};
    const double pitch{std::clamp(coilHeight * 0.45, 3.0, 8.0)};
    const double wire{std::max(1.4, pitch * 0.42)};
    const double start{f.x(0.035)};
    const double end{f.x(springEnd)};

    // Far strands first, then the guide tube, then the near strands over it:
    // the helix then reads as a spring wound round the guide.
    for (double x = start; x + pitch * 0.5 <= end; x += pitch)
        stroke(painter, {x + pitch * 0.5, top}, {x, bottom}, QColor{40, 44, 52}, wire * 0.8);

    outlined(painter, f.box(0.0, 0.36, springEnd + 0.02, 0.64), steel(f.box(0.0, 0.36, 0.8, 0.64)));
    outlined(painter, f.box(0.0, 0.40, 0.04, 0.60), steel(f.box(0.0, 0.40, 0.04, 0.60)));

    for (double x = start; x + pitch * 0.5 <= end; x += pitch) {
        stroke(painter, {x, top}, {x + pitch * 0.5, bottom}, QColor{28, 30, 36}, wire + 0.8);
        stroke(painter, {x, top}, {x + pitch * 0.5, bottom}, QColor{150, 160, 176}, wire * 0.6);
    }

    // Coupling, then the stop whose catch locks the cover.
    outlined(painter, f.box(springEnd, 0.18, 0.87, 0.82), steel(f.box(0.8, 0.18, 0.87, 0.82)));
    QPainterPath stop;
    stop.moveTo(f.at(0.87, 0.04));
    stop.lineTo(f.at(0.95, 0.04));
    stop.lineTo(f.at(0.95, 0.28));
    stop.quadTo(f.at(1.0, 0.30), f.at(1.0, 0.5));
    stop.quadTo(f.at(1.0, 0.70), f.at(0.95, 0.72));
    stop.lineTo(f.at(0.95, 0.96));
    stop.lineTo(f.at(0.87, 0.96));
    stop.closeSubpath();
    outlined(painter, stop, steel(f.box(0.87, 0.04, 1.0, 0.96)));
}

void drawBoltCarrier(QPainter& painter, const QRectF& area, bool withPistonRod)
{
    const Frame whole{area};
    const double bodyStart{withPistonRod ? 0.50 : 0.0};
    if (withPistonRod) {
        // Piston head with its gas rings, the long rod, the collar at the body.
        outlined(painter, whole.box(0.03, 0.37, bodyStart + 0.01, 0.63), steel(whole.box(0.0, 0.37, 0.5, 0.63)));
        outlinedRounded(painter, whole.box(0.0, 0.28, 0.05, 0.72), 1.5, steel(whole.box(0.0, 0.28, 0.05, 0.72)));
        for (double u : {0.015, 0.03})
            stroke(painter, whole.at(u, 0.30), whole.at(u, 0.70), Outline);
        outlined(painter, whole.box(bodyStart - 0.05, 0.30, bodyStart + 0.005, 0.70),
                 steel(whole.box(0.45, 0.30, 0.5, 0.70)));
    }

    const Frame f{whole.sub(bodyStart, 0.0, 1.0, 1.0)};
    QPainterPath body;
    body.moveTo(f.at(0.0, 0.92));
    body.lineTo(f.at(0.0, 0.20));
    body.lineTo(f.at(0.08, 0.0));
    body.lineTo(f.at(0.96, 0.0));
    body.quadTo(f.at(1.0, 0.0), f.at(1.0, 0.12));
    body.lineTo(f.at(1.0, 1.0));
    body.lineTo(f.at(0.30, 1.0));
    body.lineTo(f.at(0.26, 0.92));
    body.closeSubpath();
    outlined(painter, body, steel(area), 1.2);

    // Guide groove along the side and the cam slot that turns the bolt.
    stroke(painter, f.at(0.30, 0.34), f.at(0.97, 0.34), QColor{16, 18, 22}, 1.2);
    QPainterPath slot;
    slot.moveTo(f.at(0.46, 0.55));
    slot.lineTo(f.at(0.62, 0.55));
    slot.lineTo(f.at(0.70, 0.80));
    slot.lineTo(f.at(0.54, 0.80));
    slot.closeSubpath();
    outlined(painter, slot, QBrush{Hole});

    // Cocking handle: it sticks out of the right side, towards the viewer.
    outlined(painter, f.box(0.10, 0.40, 0.20, 0.80), steel(f.box(0.10, 0.40, 0.20, 0.80)));
    QPainterPath knob;
    knob.addEllipse(f.box(0.05, 0.50, 0.25, 0.99));
    QRadialGradient shine{f.at(0.12, 0.62), f.width() * 0.08};
    shine.setColorAt(0.0, QColor{190, 198, 212});
    shine.setColorAt(1.0, QColor{34, 38, 46});
    outlined(painter, knob, QBrush{shine}, 1.2);
}

void drawBolt(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // Body, the tail that rides in the carrier, the cam lug on top.
    outlined(painter, f.box(0.84, 0.28, 1.0, 0.72), steel(f.box(0.84, 0.28, 1.0, 0.72)));
    outlined(painter, f.box(0.14, 0.12, 0.86, 0.88), steel(area));
    outlined(painter, f.box(0.30, 0.0, 0.46, 0.20), steel(f.box(0.30, 0.0, 0.46, 0.20)));
    // Head with its two locking lugs and the extractor.
    outlined(painter, f.box(0.03, 0.0, 0.12, 1.0), steel(area));
    outlined(painter, f.box(0.0, 0.10, 0.17, 0.90), steel(area));
    stroke(painter, f.at(0.05, 0.55), f.at(0.34, 0.55), QColor{16, 18, 22}, 1.0);
    stroke(painter, f.at(0.34, 0.55), f.at(0.34, 0.80), QColor{16, 18, 22}, 1.0);
    // Firing pin channel seen at the tail, and a highlight along the body.
    stroke(painter, f.at(0.17, 0.30), f.at(0.85, 0.30), QColor{170, 180, 196}, 1.0);
}

void drawGasTube(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // The tube at the top, its front end fitting into the gas block.
    outlined(painter, f.box(0.03, 0.10, 0.96, 0.42), steel(f.box(0.0, 0.10, 1.0, 0.42)));
    outlined(painter, f.box(0.0, 0.05, 0.045, 0.47), steel(f.box(0.0, 0.05, 0.05, 0.47)));
    stroke(painter, f.at(0.06, 0.14), f.at(0.06, 0.38), Outline);

    // The upper handguard round the rear of the tube.
    QPainterPath guard;
    // Domed on top, unlike the flat-sided lower handguard.
    guard.moveTo(f.at(0.36, 1.0));
    guard.quadTo(f.at(0.29, 0.55), f.at(0.34, 0.14));
    guard.quadTo(f.at(0.36, 0.0), f.at(0.44, 0.0));
    guard.lineTo(f.at(0.86, 0.0));
    guard.quadTo(f.at(0.93, 0.0), f.at(0.93, 0.14));
    guard.lineTo(f.at(0.93, 1.0));
    guard.closeSubpath();
    outlined(painter, guard, wood(area), 1.2);
    // Its finger groove and the metal band at the front.
    stroke(painter, f.at(0.40, 0.52), f.at(0.89, 0.52), QColor{110, 52, 20}, 2.0);
    stroke(painter, f.at(0.40, 0.58), f.at(0.89, 0.58), QColor{236, 160, 96}, 1.0);
    stroke(painter, f.at(0.38, 0.18), f.at(0.90, 0.18), QColor{240, 170, 110}, 1.0);

    // The lock at the rear end of the tube.
    outlinedRounded(painter, f.box(0.92, 0.02, 1.0, 0.62), 1.5, steel(f.box(0.92, 0.02, 1.0, 0.62)));
    stroke(painter, f.at(0.96, 0.10), f.at(0.96, 0.55), Outline);
}

void drawCleaningKitAccessories(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // Wiping rod extension: a rod with a slotted end and a thread.
    {
        const Frame e{f.sub(0.0, 0.05, 0.42, 0.20)};
        outlined(painter, e.box(0.03, 0.25, 0.94, 0.75), brightSteel(e.box(0, 0.25, 1, 0.75)));
        outlinedRounded(painter, e.box(0.0, 0.0, 0.12, 1.0), 1.5, brightSteel(e.rect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Hole);
        painter.drawRect(e.box(0.02, 0.38, 0.10, 0.62));
        for (double u = 0.94; u < 1.0; u += 0.02)
            stroke(painter, e.at(u, 0.3), e.at(u + 0.01, 0.7), Outline, 0.8);
        stroke(painter, e.at(0.94, 0.3), e.at(1.0, 0.5), Outline, 0.8);
    }
    // Brush: a twisted wire stem and a head of bristles.
    {
        const Frame b{f.sub(0.50, 0.02, 0.98, 0.24)};
        outlined(painter, b.box(0.0, 0.42, 0.45, 0.58), brightSteel(b.box(0, 0.42, 1, 0.58)));
        QRectF head{b.box(0.42, 0.04, 1.0, 0.96)};
        QPainterPath bristles;
        bristles.addRoundedRect(head, 3.0, 3.0);
        outlined(painter, bristles, QBrush{QColor{196, 150, 70}});
        for (double x = head.left() + 1.5; x < head.right() - 1.0; x += 2.0)
            stroke(painter, {x, head.top() + 1.5}, {x + 1.0, head.bottom() - 1.5}, QColor{120, 80, 30}, 0.8);
        stroke(painter, b.at(0.42, 0.5), b.at(1.0, 0.5), QColor{90, 90, 96}, 1.4);
    }
    // Screwdriver with the hole for the drift, and the drift itself.
    {
        const Frame s{f.sub(0.0, 0.40, 0.34, 0.70)};
        QPainterPath blade;
        blade.moveTo(s.at(0.0, 0.38));
        blade.lineTo(s.at(0.55, 0.20));
        blade.lineTo(s.at(0.55, 0.80));
        blade.lineTo(s.at(0.0, 0.62));
        blade.closeSubpath();
        outlined(painter, blade, brightSteel(s.rect()));
        outlinedRounded(painter, s.box(0.50, 0.0, 1.0, 1.0), 4.0, brightSteel(s.rect()));
        painter.setPen(QPen{Outline, 1.0});
        painter.setBrush(Hole);
        painter.drawEllipse(s.at(0.78, 0.5), s.height() * 0.18, s.height() * 0.18);

        const Frame d{f.sub(0.40, 0.48, 0.66, 0.62)};
        outlined(painter, d.box(0.0, 0.30, 0.85, 0.70), brightSteel(d.rect()));
        outlinedRounded(painter, d.box(0.80, 0.0, 1.0, 1.0), 1.5, brightSteel(d.rect()));
    }
    // Jag: a short wiper with a slot for the cloth and a threaded stub.
    {
        const Frame j{f.sub(0.74, 0.40, 1.0, 0.72)};
        outlined(painter, j.box(0.0, 0.38, 0.25, 0.62), brightSteel(j.box(0, 0.38, 1, 0.62)));
        outlinedRounded(painter, j.box(0.22, 0.0, 1.0, 1.0), 3.0, brightSteel(j.rect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Hole);
        painter.drawRect(j.box(0.36, 0.40, 0.92, 0.60));
    }
}

}  // namespace stagepics
