#include "parts.h"

#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <utility>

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

namespace {

// One of the case's two end caps, a little wider than the tube.
void drawCaseCap(QPainter& painter, const QRectF& box)
{
    outlinedRounded(painter, box, 1.5, brightSteel(box));
}

// The case's tube with its left cap; with the right cap on it is the closed
// case, without it the open end shows its thread and the dark inside.
void drawCaseTube(QPainter& painter, const QRectF& area, bool open)
{
    const Frame f{area};
    outlinedRounded(painter, f.box(0.10, 0.10, open ? 1.0 : 0.90, 0.90), 2.0, brightSteel(area));
    // The hole across the tube that takes the cleaning rod when the case
    // serves as its handle.
    painter.setPen(QPen{Outline, 0.8});
    painter.setBrush(Hole);
    const double holeR{std::max(0.8, f.height() * 0.12)};
    painter.drawEllipse(f.at(0.34, 0.5), holeR, holeR);
    drawCaseCap(painter, f.box(0.0, 0.0, 0.14, 1.0));
    if (open) {
        for (double u = 0.84; u < 0.95; u += 0.035)
            stroke(painter, f.at(u, 0.16), f.at(u + 0.015, 0.84), QColor{70, 74, 80}, 0.7);
        painter.setPen(QPen{Outline, 1.0});
        painter.setBrush(Hole);
        painter.drawEllipse(QRectF{f.at(0.95, 0.10), f.at(1.0, 0.90)});
    } else {
        drawCaseCap(painter, f.box(0.86, 0.0, 1.0, 1.0));
        stroke(painter, f.at(0.56, 0.14), f.at(0.56, 0.86), QColor{70, 74, 80});
    }
}

}  // namespace

void drawCleaningKitCase(QPainter& painter, const QRectF& area)
{
    drawCaseTube(painter, area, false);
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
    // The tail that rides in the carrier, then the body.
    outlined(painter, f.box(0.80, 0.34, 1.0, 0.66), steel(f.box(0.80, 0.34, 1.0, 0.66)));
    outlined(painter, f.box(0.20, 0.18, 0.83, 0.82), steel(f.box(0.20, 0.18, 0.83, 0.82)), 1.1);
    stroke(painter, f.at(0.23, 0.34), f.at(0.80, 0.34), QColor{176, 186, 202}, 1.0);
    // The cam lug on top, which the carrier's slot turns to lock and unlock.
    outlined(painter, polygon({f.at(0.26, 0.22), f.at(0.28, 0.0), f.at(0.40, 0.0), f.at(0.44, 0.22)}),
             steel(f.box(0.26, 0.0, 0.44, 0.22)));
    // The head, narrower than the body, with its two locking lugs standing
    // out above and below; their fronts are chamfered to turn into the recess.
    outlined(painter, f.box(0.0, 0.30, 0.22, 0.70), steel(f.box(0.0, 0.30, 0.22, 0.70)));
    for (const auto& [v1, v2] : {std::pair{0.06, 0.31}, std::pair{0.69, 0.94}}) {
        const bool top{v1 < 0.5};
        outlined(painter,
                 polygon({f.at(0.05, top ? v2 : v1), f.at(0.08, top ? v1 : v2), f.at(0.17, top ? v1 : v2),
                          f.at(0.17, top ? v2 : v1)}),
                 steel(f.box(0.05, v1, 0.17, v2)));
    }
    // The extractor along the side of the head, its claw at the front, held
    // by its pin.
    QPainterPath extractor;
    extractor.moveTo(f.at(0.0, 0.40));
    extractor.lineTo(f.at(0.04, 0.40));
    extractor.lineTo(f.at(0.04, 0.44));
    extractor.lineTo(f.at(0.36, 0.44));
    extractor.quadTo(f.at(0.39, 0.51), f.at(0.36, 0.58));
    extractor.lineTo(f.at(0.0, 0.58));
    extractor.closeSubpath();
    outlined(painter, extractor, brightSteel(f.box(0.0, 0.40, 0.38, 0.58)), 0.8);
    painter.setPen(QPen{Outline, 0.6});
    painter.setBrush(Hole);
    painter.drawEllipse(f.at(0.30, 0.51), std::max(0.8, f.height() * 0.05), std::max(0.8, f.height() * 0.05));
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

void drawOpenedCleaningKitCase(QPainter& painter, const QRectF& body, const QRectF& cap)
{
    drawCaseTube(painter, body, true);
    drawCaseCap(painter, cap);
}

namespace {

// Brush: a threaded stem of twisted wire and a head of bristles.
void drawBrush(QPainter& painter, const Frame& b)
{
    outlined(painter, b.box(0.0, 0.38, 0.50, 0.62), brightSteel(b.box(0, 0.38, 1, 0.62)), 0.8);
    for (double u = 0.04; u < 0.14; u += 0.03)
        stroke(painter, b.at(u, 0.38), b.at(u + 0.015, 0.62), Outline, 0.6);
    QPainterPath bristles;
    bristles.addRoundedRect(b.box(0.46, 0.0, 1.0, 1.0), 2.0, 2.0);
    outlined(painter, bristles, QBrush{QColor{200, 156, 72}}, 0.8);
    for (double u = 0.50; u < 0.97; u += 0.05)
        stroke(painter, b.at(u, 0.12), b.at(u + 0.02, 0.88), QColor{120, 80, 30}, 0.6);
}

// Wiper: a thin rod with a long slot for the cloth at the front and a thread
// at the rear to screw onto the cleaning rod.
void drawWiper(QPainter& painter, const Frame& w)
{
    outlined(painter, w.box(0.30, 0.30, 1.0, 0.70), brightSteel(w.box(0, 0.30, 1, 0.70)), 0.8);
    outlinedRounded(painter, w.box(0.0, 0.08, 0.34, 0.92), 1.5, brightSteel(w.rect()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Hole);
    painter.drawRect(w.box(0.05, 0.40, 0.29, 0.60));
    for (double u = 0.86; u < 0.99; u += 0.035)
        stroke(painter, w.at(u, 0.30), w.at(u + 0.015, 0.70), Outline, 0.6);
}

// Screwdriver: a flat blade, then the body with the hole for the drift and
// the hook at the rear.
void drawScrewdriver(QPainter& painter, const Frame& s)
{
    outlined(painter, polygon({s.at(0.0, 0.40), s.at(0.34, 0.30), s.at(0.34, 0.70), s.at(0.0, 0.60)}),
             brightSteel(s.rect()), 0.8);
    QPainterPath body;
    body.moveTo(s.at(0.32, 0.15));
    body.lineTo(s.at(0.84, 0.0));
    body.lineTo(s.at(1.0, 0.0));
    body.lineTo(s.at(1.0, 0.45));
    body.lineTo(s.at(0.90, 0.45));
    body.lineTo(s.at(0.90, 1.0));
    body.lineTo(s.at(0.32, 0.85));
    body.closeSubpath();
    outlined(painter, body, brightSteel(s.rect()), 0.8);
    painter.setPen(QPen{Outline, 0.7});
    painter.setBrush(Hole);
    painter.drawEllipse(s.at(0.64, 0.5), std::max(0.8, s.height() * 0.16), std::max(0.8, s.height() * 0.16));
}

// Drift: a pin with a round head.
void drawDrift(QPainter& painter, const Frame& d)
{
    outlined(painter, d.box(0.0, 0.30, 0.86, 0.70), brightSteel(d.rect()), 0.8);
    outlinedRounded(painter, d.box(0.80, 0.0, 1.0, 1.0), 1.0, brightSteel(d.rect()));
}

}  // namespace

void drawCleaningKitAccessories(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    drawBrush(painter, Frame{f.box(0.0, 0.02, 0.28, 0.30)});
    drawWiper(painter, Frame{f.box(0.38, 0.04, 0.62, 0.28)});
    drawScrewdriver(painter, Frame{f.box(0.0, 0.62, 0.22, 0.90)});
    drawDrift(painter, Frame{f.box(0.38, 0.68, 0.57, 0.86)});
}

void drawBayonet(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // Blade, point at the left, spine on top: the edge sweeps up to the
    // point, the spine carries the saw teeth.
    QPainterPath blade;
    blade.moveTo(f.at(0.60, 0.36));
    blade.lineTo(f.at(0.10, 0.36));
    blade.quadTo(f.at(0.04, 0.37), f.at(0.0, 0.50));
    blade.quadTo(f.at(0.12, 0.84), f.at(0.30, 0.84));
    blade.lineTo(f.at(0.60, 0.84));
    blade.closeSubpath();
    outlined(painter, blade, brightSteel(f.box(0.0, 0.36, 0.60, 0.84)), 1.0);
    // The ground edge, the fuller and the hole that meets the scabbard's stud
    // to make the wire cutter.
    QPainterPath bevel;
    bevel.moveTo(f.at(0.03, 0.58));
    bevel.quadTo(f.at(0.14, 0.72), f.at(0.30, 0.72));
    bevel.lineTo(f.at(0.58, 0.72));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen{QColor{110, 116, 126}, 1.0});
    painter.drawPath(bevel);
    stroke(painter, f.at(0.20, 0.52), f.at(0.55, 0.52), QColor{120, 126, 136}, std::max(1.0, f.height() * 0.06));
    painter.setPen(QPen{Outline, 1.0});
    painter.setBrush(Hole);
    painter.drawEllipse(QRectF{f.at(0.09, 0.46), f.at(0.15, 0.62)});
    for (double u = 0.24; u < 0.46; u += 0.02)
        outlined(painter, polygon({f.at(u, 0.36), f.at(u + 0.01, 0.28), f.at(u + 0.02, 0.36)}),
                 brightSteel(f.box(0.2, 0.28, 0.5, 0.36)), 0.6);

    // Guard, the muzzle ring above it and the grip of brown plastic.
    outlinedRounded(painter, f.box(0.58, 0.0, 0.66, 0.30), 1.5, steel(f.box(0.58, 0.0, 0.66, 0.30)));
    outlined(painter, f.box(0.60, 0.22, 0.645, 0.98), steel(f.box(0.60, 0.22, 0.645, 0.98)), 1.0);
    QPainterPath grip;
    grip.moveTo(f.at(0.645, 0.34));
    grip.lineTo(f.at(0.93, 0.30));
    grip.lineTo(f.at(0.93, 0.86));
    grip.quadTo(f.at(0.79, 0.92), f.at(0.645, 0.86));
    grip.closeSubpath();
    outlined(painter, grip, bakelite(f.box(0.645, 0.30, 0.93, 0.92)), 1.0);
    for (double u = 0.68; u < 0.91; u += 0.03)
        stroke(painter, f.at(u, 0.40), f.at(u, 0.80), QColor{96, 38, 14}, 1.0);
    // Pommel with the latch that catches the lug under the gas block.
    outlined(painter, polygon({f.at(0.925, 0.26), f.at(1.0, 0.30), f.at(1.0, 0.86), f.at(0.925, 0.90)}),
             steel(f.box(0.925, 0.26, 1.0, 0.90)), 1.0);
    outlined(painter, f.box(0.945, 0.42, 0.975, 0.70), QBrush{Hole}, 0.6);
}

void drawLowerHandguard(QPainter& painter, const QRectF& area)
{
    const Frame f{area};
    // Wood, its front rounded off at the bottom; the rear end fits the
    // receiver's front trunnion.
    QPainterPath guard;
    guard.moveTo(f.at(0.067, 0.065));
    guard.lineTo(f.at(1.0, 0.065));
    guard.lineTo(f.at(1.0, 0.968));
    guard.lineTo(f.at(0.19, 0.968));
    guard.quadTo(f.at(0.067, 0.90), f.at(0.067, 0.55));
    guard.closeSubpath();
    outlined(painter, guard, wood(f.box(0.067, 0.065, 1.0, 0.968)), 1.2);
    // The channel along the top that the barrel lies in.
    stroke(painter, f.at(0.10, 0.16), f.at(0.985, 0.16), QColor{110, 52, 20}, 1.0);
    // Finger swell along the side.
    stroke(painter, f.at(0.19, 0.58), f.at(0.93, 0.58), QColor{110, 52, 20}, 2.0);
    stroke(painter, f.at(0.19, 0.68), f.at(0.93, 0.68), QColor{236, 160, 96}, 1.0);
    // Retaining band at the front.
    outlinedRounded(painter, f.box(0.0, 0.0, 0.092, 1.0), 1.5, steel(f.box(0.0, 0.0, 0.092, 1.0)));
}

}  // namespace stagepics
