/*
 * Paints a rifle seen from its right side, in millimetres, from the choices in a RifleStyle. The
 * butt, receiver, grip and magazine stand at fixed stations, while the parts further forward are
 * measured back from muzzleX, so a shorter barrel moves them together. A caller takes the extent
 * from rifleBounds, scales its painter and calls drawRifle, which runs the part functions from
 * back to front so that later parts cover the joints of earlier ones. Shapes get outlines of
 * constant pixel width through ink, while straps and tubes are stroked in millimetres and grow
 * with the scale. The reach of muzzles and bayonets is written both in their drawing code and in
 * rifleBounds, and the two must agree.
 */
#include "rifle_side.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <initializer_list>

#include "paint_kit.h"

namespace coursepics {
namespace {

using stagepics::Hole;
using stagepics::Outline;
using stagepics::polygon;
using stagepics::steel;

// Fixed stations along the rifle, in millimetres from the butt plate's back.
constexpr double ReceiverRear{250};
constexpr double ReceiverFront{505};
constexpr double HandguardRear{540};
// Where the barrel ends before shorterBarrel is taken off; brakes and bayonets reach beyond it.
constexpr double StandardMuzzle{900};
constexpr double ReceiverTop{-12};   // top of the side wall, under the cover
// Heights count from the barrel's axis at y 0 and grow downwards, so the side wall is 46 high.
constexpr double ReceiverBottom{34};

// Outlines keep their width in the picture's pixels whatever the scale, at
// either density (a cosmetic pen's width is in device pixels).
QPen ink(const QPainter& p, const QColor& color, double pixels)
{
    // The painter must be active on a device. An outline of 1.2 becomes 2.4 device pixels at
    // density 2; without the factor, lines would look half as thick there.
    QPen pen{color, pixels * p.device()->devicePixelRatio(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    pen.setCosmetic(true);
    return pen;
}

// The outline is in picture pixels although the shape is in millimetres. The pen and brush stay
// set afterwards, so code that draws directly must set both again.
void fill(QPainter& p, const QPainterPath& shape, const QBrush& brush, double outline = 1.0)
{
    p.setPen(ink(p, Outline, outline));
    p.setBrush(brush);
    p.drawPath(shape);
}

void fill(QPainter& p, const QRectF& box, const QBrush& brush, double outline = 1.0)
{
    QPainterPath path;
    path.addRect(box);
    fill(p, path, brush, outline);
}

void fillRounded(QPainter& p, const QRectF& box, double radius, const QBrush& brush, double outline = 1.0)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    fill(p, path, brush, outline);
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& color, double pixels = 1.0)
{
    p.setPen(ink(p, color, pixels));
    p.drawLine(a, b);
}

// Wood or plastic: lit from above, darker underneath.
QBrush furniture(const QColor& base, const QRectF& span)
{
    // The gradient runs straight down, so only the top and height of the span count; its width may
    // be a dummy value.
    QLinearGradient g{span.topLeft(), span.bottomLeft()};
    g.setColorAt(0.0, base.lighter(130));
    g.setColorAt(0.3, base);
    g.setColorAt(1.0, base.darker(175));
    return QBrush{g};
}

// The gradients run from left to right across the span, which should therefore be as wide as the
// whole magazine.
QBrush magazineBrush(MagazineLook look, const QRectF& span)
{
    switch (look) {
    case MagazineLook::Bakelite:
        return stagepics::bakelite(span);
    case MagazineLook::Steel: {
        QLinearGradient g{span.topLeft(), span.topRight()};
        g.setColorAt(0.0, QColor{112, 120, 134});
        g.setColorAt(0.45, QColor{62, 68, 80});
        g.setColorAt(1.0, QColor{30, 33, 40});
        return QBrush{g};
    }
    case MagazineLook::Alloy: {
        QLinearGradient g{span.topLeft(), span.topRight()};
        g.setColorAt(0.0, QColor{196, 200, 204});
        g.setColorAt(0.5, QColor{150, 154, 160});
        g.setColorAt(1.0, QColor{98, 102, 108});
        return QBrush{g};
    }
    }
    // Reached only by a look that has no case above; an empty brush then leaves just the outline.
    return {};
}

// Dots of a moulded grip surface, inside the shape only; a fixed sequence so
// every build draws the same picture.
void stipple(QPainter& p, const QPainterPath& shape, const QColor& base)
{
    // The clip has to be undone afterwards, or later parts would be cut to this shape.
    // Intersecting also respects a clip that the caller has already set.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(160));
    const QRectF r{shape.boundingRect()};
    unsigned seed{12345};
    for (double y = r.top() + 4; y < r.bottom(); y += 9) {
        for (double x = r.left() + 4; x < r.right(); x += 9) {
            // Unsigned arithmetic wraps on overflow by definition, so the sequence is the same on
            // platforms with the same width of unsigned. The seed starts afresh in each call, so
            // equal shapes get equal dots.
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 4 and the shift -2 to 2. Subtracting a double matters, because
            // an unsigned subtraction would wrap below zero. With dots 9 apart and each moved by 2
            // at most, centres stay at least 5 apart, so dots of radius 2 never touch.
            const double dx{((seed >> 16) % 5) - 2.0};
            const double dy{((seed >> 8) % 5) - 2.0};
            p.drawEllipse(QPointF{x + dx, y + dy}, 2.0, 2.0);
        }
    }
    p.restore();
}

// Gives the rear edge of the sight's base: 862 for the standard barrel, 772 for one shortened by
// 90.
double frontSightX(const RifleStyle& s)
{
    return muzzleX(s) - 38;
}

// Gives the rear edge of the block: 750 for the standard barrel, 660 for one shortened by 90.
double gasBlockX(const RifleStyle& s)
{
    return muzzleX(s) - 150;
}

// Leaves 34 mm of bare tube and barrel before the gas block: the guard ends at 716 with the
// standard barrel, at 626 with one shortened by 90.
double handguardFront(const RifleStyle& s)
{
    return gasBlockX(s) - 34;
}

void drawSling(QPainter& p, const RifleStyle& s)
{
    // Hangs from the swivel under the gas block to the one under the butt,
    // sagging behind the magazine and the grip.
    const QPointF front{gasBlockX(s) + 16, 14};
    // Both ends must match the rings in drawSwivels, which are painted later and cover them.
    const QPointF rear{72, 118};
    QPainterPath strap;
    strap.moveTo(front);
    // The curve's lowest point is near y 222, and half the strap's width brings it to about 235,
    // within the 270 that rifleBounds allows for a sling. Change these control points and that
    // limit together.
    strap.cubicTo(QPointF{front.x() - 40, 230}, QPointF{260, 300}, rear);
    p.setBrush(Qt::NoBrush);
    // These pens are not cosmetic: their widths are millimetres, so the strap keeps its proportion
    // to the rifle at each scale.
    QPen edge{QColor{70, 62, 30}, 26, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin};
    p.setPen(edge);
    p.drawPath(strap);
    QPen cloth{QColor{150, 138, 78}, 22, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin};
    p.setPen(cloth);
    p.drawPath(strap);
    QPen weave{QColor{128, 116, 62}, 2, Qt::DashLine, Qt::FlatCap};
    p.setPen(weave);
    p.drawPath(strap.translated(0, -5));
    p.drawPath(strap.translated(0, 5));

    // Buckle where the length is set, a third of the way from the front.
    const QPointF at{strap.pointAtPercent(0.28)};
    const double angle{strap.angleAtPercent(0.28)};
    p.save();
    p.translate(at);
    // angleAtPercent counts anticlockwise while rotate turns clockwise, hence the minus sign.
    // After it, x runs along the strap, and the 34 mm frame stands 4 mm out on either side of the
    // 26 mm edge stroke.
    p.rotate(-angle);
    fillRounded(p, QRectF{-9, -17, 18, 34}, 3, QBrush{QColor{176, 170, 150}}, 1.2);
    fillRounded(p, QRectF{-4, -11, 8, 22}, 2, QBrush{QColor{150, 138, 78}}, 1.0);
    p.restore();
}

// Stocks run a few millimetres past the receiver's rear, where drawReceiver later paints over the
// joint. The span covers the full height of the butt so that wooden parts are shaded as one piece.
void drawStock(QPainter& p, const RifleStyle& s)
{
    const QRectF span{0, -12, ReceiverRear, 155};
    switch (s.stock) {
    case Stock::Wooden: {
        QPainterPath stock{polygon({{ReceiverRear + 6, ReceiverTop}, {2, 18}, {0, 22}, {0, 136}, {6, 141},
                                    {ReceiverRear + 6, ReceiverBottom + 2}})};
        fill(p, stock, furniture(s.furniture, span), 1.2);
        // The handguard kind also decides the butt's surface, as it does for the grip, so one
        // setting changes the whole set of furniture.
        if (s.handguard == Handguard::Stippled) {
            stipple(p, stock, s.furniture);
        } else {
            // Grain along the butt.
            for (int i = 0; i < 3; ++i) {
                // The three lines start 18 apart at the butt and come to 8 apart near the
                // receiver, following the taper. The first, with t 0.3, runs from (40, 57) to
                // (200, 26).
                const double t{0.3 + i * 0.2};
                line(p, {40, 30 + t * 90}, {200, 14 + t * 40}, s.furniture.darker(125), 1.0);
            }
        }
        fillRounded(p, QRectF{-7, 17, 9, 126}, 3, steel(QRectF{-7, 17, 9, 126}), 1.2);
        break;
    }
    case Stock::Thumbhole: {
        // This outline goes on past the receiver's rear to x 340 and forms the grip too, which is
        // why drawGrip returns early for this stock.
        QPainterPath stock{polygon({{ReceiverRear + 6, ReceiverTop}, {2, 18}, {0, 22}, {0, 136}, {6, 141},
                                    {150, 110}, {262, 120}, {290, 130}, {318, 128}, {340, ReceiverBottom},
                                    {ReceiverRear + 6, ReceiverBottom}})};
        QPainterPath hole;
        hole.moveTo(150, 58);
        hole.quadTo(230, 30, 268, 42);
        hole.quadTo(300, 60, 290, 100);
        hole.quadTo(250, 100, 170, 92);
        hole.quadTo(130, 80, 150, 58);
        stock.addPath(hole);
        // Under the odd-even rule the inner outline becomes an opening that shows what lies
        // behind; with winding fill, the result would depend on the direction in which the two
        // outlines run.
        stock.setFillRule(Qt::OddEvenFill);
        fill(p, stock, furniture(s.furniture, span), 1.2);
        fillRounded(p, QRectF{-7, 17, 9, 126}, 3, QBrush{QColor{40, 36, 34}}, 1.2);
        break;
    }
    // Each tube is stroked three times: 19 wide for the edge, 14 for the metal, and a narrow light
    // line moved up by 3 for the shine. The lower tube starts inside the grip, which is painted
    // later and hides its end, and the butt plate covers the rear ends.
    case Stock::TubeSkeleton: {
        QPen tube{Outline, 19, Qt::SolidLine, Qt::FlatCap};
        QPainterPath upper;
        upper.moveTo(ReceiverRear + 4, -2);
        upper.lineTo(8, 8);
        QPainterPath lower;
        lower.moveTo(296, 62);  // from inside the grip
        lower.lineTo(8, 116);
        for (const QPainterPath* t : {&upper, &lower}) {
            p.setPen(tube);
            p.setBrush(Qt::NoBrush);
            p.drawPath(*t);
            p.setPen(QPen{QColor{88, 96, 110}, 14, Qt::SolidLine, Qt::FlatCap});
            p.drawPath(*t);
            p.setPen(QPen{QColor{150, 160, 176}, 4, Qt::SolidLine, Qt::FlatCap});
            p.drawPath(t->translated(0, -3));
        }
        QPainterPath plate{polygon({{-6, -8}, {16, -8}, {18, 128}, {-4, 134}})};
        fill(p, plate, QBrush{QColor{46, 44, 42}}, 1.2);
        break;
    }
    case Stock::TubeFolding: {
        QPen tube{Outline, 16, Qt::SolidLine, Qt::FlatCap};
        // Both bars belong to one path, so the edge stroke of both lies under the metal stroke of
        // both and no dark line cuts across where they meet.
        QPainterPath bar;
        bar.moveTo(ReceiverRear + 4, 6);
        bar.lineTo(8, 28);
        bar.moveTo(110, 20);
        bar.lineTo(10, 104);
        p.setPen(tube);
        p.setBrush(Qt::NoBrush);
        p.drawPath(bar);
        p.setPen(QPen{QColor{88, 96, 110}, 12, Qt::SolidLine, Qt::FlatCap});
        p.drawPath(bar);
        QPainterPath plate;
        plate.addRoundedRect(QRectF{-4, 8, 16, 112}, 5, 5);
        fill(p, plate, QBrush{QColor{46, 44, 42}}, 1.2);
        break;
    }
    case Stock::WireStrut: {
        QPainterPath strut{polygon({{ReceiverRear + 4, -4}, {ReceiverRear + 4, 14}, {26, 56}, {16, 52}, {16, 34}})};
        fill(p, strut, steel(QRectF{16, -4, ReceiverRear, 60}), 1.2);
        QPainterPath plate;
        plate.moveTo(18, 22);
        plate.quadTo(2, 60, 10, 104);
        plate.lineTo(0, 104);
        plate.quadTo(-8, 60, 6, 20);
        plate.closeSubpath();
        fill(p, plate, steel(QRectF{-8, 20, 26, 84}), 1.2);
        break;
    }
    case Stock::Underfolder: {
        // The two struts are separate outlines in one path, so they share one shading from the top
        // strut to the bottom one.
        QPainterPath struts;
        struts.addPath(polygon({{ReceiverRear + 4, -8}, {ReceiverRear + 4, 4}, {10, 30}, {10, 18}}));
        struts.addPath(polygon({{ReceiverRear + 4, 18}, {ReceiverRear + 4, 30}, {14, 124}, {10, 112}}));
        fill(p, struts, steel(QRectF{0, -8, ReceiverRear, 130}), 1.2);
        for (double t : {0.3, 0.55, 0.8}) {
            // Places the holes along the middle of the upper strut as it drops towards the butt; t
            // 0.3 gives (178, 5.8).
            const QPointF c{ReceiverRear - t * (ReceiverRear - 10), -2 + t * 26};
            p.setPen(ink(p, Outline, 1.0));
            p.setBrush(Hole);
            p.drawEllipse(c, 5, 3);
        }
        QPainterPath plate;
        plate.moveTo(14, 14);
        plate.quadTo(4, 70, 16, 128);
        plate.lineTo(2, 130);
        plate.quadTo(-8, 70, 0, 12);
        plate.closeSubpath();
        fill(p, plate, steel(QRectF{-8, 12, 24, 118}), 1.2);
        break;
    }
    }
}

void drawGrip(QPainter& p, const RifleStyle& s)
{
    if (s.stock == Stock::Thumbhole)
        return;  // the thumbhole stock carries its own grip
    QPainterPath grip;
    // The top edge lies 1 mm above the receiver's lower edge, so the wall painted later leaves no
    // gap.
    grip.moveTo(300, ReceiverBottom - 1);
    grip.lineTo(342, ReceiverBottom - 1);
    grip.lineTo(318, 124);
    grip.quadTo(312, 134, 298, 133);
    grip.lineTo(282, 131);
    grip.quadTo(271, 128, 273, 118);
    grip.closeSubpath();
    fill(p, grip, furniture(s.grip, QRectF{272, 33, 70, 100}), 1.2);
    if (s.handguard == Handguard::Stippled) {
        stipple(p, grip, s.grip);
        return;
    }
    // The start and end of each line shift back as y grows, following the grip's slant; at y 62
    // the line runs from about x 292 to 322.
    for (double y : {62.0, 82.0, 102.0})
        line(p, {300 - (y - 34) * 0.28, y}, {330 - (y - 34) * 0.27, y + 2}, s.grip.darker(140), 1.0);
}

// The shape is the same for all looks; only the brush and the two rib colours change. Its top at y
// 30 reaches 4 mm into the receiver, whose wall then covers the edge.
void drawMagazine(QPainter& p, const RifleStyle& s)
{
    QPainterPath body;
    body.moveTo(408, 30);
    body.lineTo(458, 30);
    body.quadTo(468, 150, 546, 210);
    body.lineTo(494, 238);
    body.quadTo(412, 160, 408, 30);
    body.closeSubpath();
    const QRectF span{408, 30, 138, 208};
    fill(p, body, magazineBrush(s.magazine, span), 1.2);

    // Ribs follow the curve; the floor plate closes the bottom.
    const QColor light{s.magazine == MagazineLook::Bakelite ? QColor{236, 150, 96} : QColor{200, 206, 214}};
    const QColor dark{s.magazine == MagazineLook::Bakelite ? QColor{96, 38, 14} : QColor{24, 26, 30}};
    for (double t : {0.3, 0.55, 0.78}) {
        QPainterPath rib;
        // Here t is the rib's place across the magazine's width, 0 at the rear edge and 1 at the
        // front, carried down to the curved bottom. With t 0.3 the rib starts at (423, 40) and
        // ends near (506, 218).
        rib.moveTo(408 + t * 50, 40);
        rib.quadTo(412 + t * 56 + 0, 155 - t * 5, 494 + t * 52 - 4, 226 - t * 28);
        p.setBrush(Qt::NoBrush);
        p.setPen(ink(p, light, 1.2));
        p.drawPath(rib);
        p.setPen(ink(p, dark, 1.0));
        // The dark copy just beside the light line makes the rib look raised.
        p.drawPath(rib.translated(2.5, 0.5));
    }
    // Comes after the ribs so that it hides their lower ends. Its lowest corner at y 239 is what
    // the bounds' bottom of 240 allows for.
    QPainterPath plate{polygon({{492, 239}, {548, 209}, {542, 200}, {486, 230}})};
    fill(p, plate, QBrush{dark}, 1.0);
}

void drawBarrel(QPainter& p, const RifleStyle& s)
{
    const double mx{muzzleX(s)};
    // The whole barrel is drawn from the receiver on, centred on y 0, and the handguard later
    // hides its rear part.
    fill(p, QRectF{ReceiverFront, -8, mx - ReceiverFront, 16}, steel(QRectF{0, -8, 10, 16}));

    // Cleaning rod under the barrel, its head held at the front sight.
    const double fs{frontSightX(s)};
    // The width is the rod's end at fs + 6 less its start at 550, which is 318 with the standard
    // barrel. The end runs under the front sight's base, which is drawn later.
    fill(p, QRectF{HandguardRear + 10, 10, fs + 6 - HandguardRear - 10, 5}, steel(QRectF{0, 10, 10, 5}));
}

// Each device starts 2 mm behind the muzzle so that it overlaps the barrel without a gap. A change
// to how far one reaches forward needs the same change in rifleBounds.
void drawMuzzle(QPainter& p, const RifleStyle& s)
{
    const double mx{muzzleX(s)};
    switch (s.muzzle) {
    case Muzzle::SlantBrake: {
        // The lower lip reaches further, so the cut slopes back upwards.
        QPainterPath brake{polygon({{mx - 2, -9}, {mx + 26, -9}, {mx + 40, 9}, {mx - 2, 9}})};
        fill(p, brake, steel(QRectF{mx, -9, 40, 18}), 1.2);
        fillRounded(p, QRectF{mx + 20, -6, 9, 7}, 2, QBrush{Hole});
        break;
    }
    case Muzzle::ThreadCap:
        fill(p, QRectF{mx - 2, -8, 24, 16}, steel(QRectF{mx, -8, 24, 16}), 1.2);
        for (double x = mx + 3; x < mx + 20; x += 4)
            line(p, {x, -6}, {x, 6}, QColor{24, 26, 32}, 0.8);
        break;
    case Muzzle::ProngHider: {
        fill(p, QRectF{mx - 2, -10, 14, 20}, steel(QRectF{mx, -10, 14, 20}), 1.2);
        fill(p, QRectF{mx + 12, -9, 42, 18}, steel(QRectF{mx, -9, 42, 18}), 1.2);
        // The slots run 2 mm past the end of the body, so they are open at the front and leave
        // prongs between them.
        for (double y : {-3.0, 3.0})
            fill(p, QRectF{mx + 20, y - 1.2, 36, 2.4}, QBrush{Hole}, 0.5);
        // Bayonet lug under the hider.
        fill(p, QRectF{mx, 10, 14, 6}, steel(QRectF{mx, 10, 14, 6}));
        break;
    }
    case Muzzle::BigBrake: {
        QPainterPath brake{polygon({{mx - 2, -14}, {mx + 58, -14}, {mx + 62, -10}, {mx + 62, 10}, {mx + 58, 14}, {mx - 2, 14}})};
        fill(p, brake, steel(QRectF{mx, -14, 62, 28}), 1.2);
        for (double x : {mx + 12, mx + 34})
            fillRounded(p, QRectF{x, -10, 14, 20}, 3, QBrush{Hole});
        break;
    }
    case Muzzle::GrenadeLauncher: {
        // A cup on the muzzle that throws a rifle grenade.
        QPainterPath cup{polygon({{mx - 2, -12}, {mx + 100, -14}, {mx + 112, -19}, {mx + 118, -19},
                                  {mx + 118, 19}, {mx + 112, 19}, {mx + 100, 14}, {mx - 2, 12}})};
        fill(p, cup, steel(QRectF{mx, -19, 118, 38}), 1.2);
        fill(p, QRectF{mx + 20, -15, 10, 30}, steel(QRectF{mx + 20, -15, 10, 30}));
        line(p, {mx + 40, -4}, {mx + 96, -4}, QColor{150, 160, 176}, 1.0);
        break;
    }
    }
}

void drawFrontSight(QPainter& p, const RifleStyle& s)
{
    const double x{frontSightX(s)};
    fill(p, QRectF{x, -11, 34, 25}, steel(QRectF{x, -11, 34, 25}), 1.2);
    // Two ears with a gap from x + 14 to x + 20; the post drawn next is 3 wide and stands in the
    // middle of that gap. The ears' top at y -48 is what sets the bounds' top of -49.
    QPainterPath tower{polygon({{x + 3, -11}, {x + 7, -48}, {x + 13, -48}, {x + 14, -36}, {x + 20, -36},
                                {x + 21, -48}, {x + 27, -48}, {x + 31, -11}})};
    fill(p, tower, steel(QRectF{x, -48, 34, 37}), 1.2);
    fill(p, QRectF{x + 15.5, -45, 3, 10}, steel(QRectF{x, -45, 3, 10}));
    // Bayonet lug below the base.
    fill(p, QRectF{x + 4, 14, 24, 7}, steel(QRectF{x, 14, 24, 7}));
}

// Runs after drawLowerHandguard, so the tube lies over the guard's upper edge, and the block then
// covers the tube's front end.
void drawGasSystem(QPainter& p, const RifleStyle& s)
{
    const double gb{gasBlockX(s)};
    const double hf{handguardFront(s)};
    // Gas tube, its front part bare between the handguard and the block.
    fill(p, QRectF{HandguardRear, -24, gb - HandguardRear + 2, 15}, steel(QRectF{0, -24, 10, 15}));
    // The vented guard is already painted by now and the tube hides most of its upper slots, so
    // the tube gets a row of holes of its own.
    if (s.handguard == Handguard::Vented) {
        for (double x = HandguardRear + 20; x < gb - 14; x += 22)
            fillRounded(p, QRectF{x, -20, 12, 6}, 3, QBrush{Hole}, 0.6);
    }

    QPainterPath block{polygon({{gb, -27}, {gb + 20, -27}, {gb + 32, -9}, {gb + 32, 9}, {gb, 9}})};
    fill(p, block, steel(QRectF{gb, -27, 32, 36}), 1.2);
    line(p, {gb + 4, -18}, {gb + 18, -18}, QColor{150, 160, 176});

    // The upper handguard over the tube; the vented kind leaves it bare.
    const QRectF upperSpan{HandguardRear, -28, hf - HandguardRear, 22};
    switch (s.handguard) {
    case Handguard::Wooden:
    case Handguard::Stippled: {
        QPainterPath upper;
        upper.moveTo(HandguardRear + 4, -6);
        upper.lineTo(HandguardRear + 4, -24);
        upper.quadTo(HandguardRear + 6, -29, HandguardRear + 16, -29);
        upper.lineTo(hf - 24, -29);
        upper.quadTo(hf - 8, -28, hf - 4, -16);
        upper.lineTo(hf - 4, -6);
        upper.closeSubpath();
        fill(p, upper, furniture(s.furniture, upperSpan), 1.2);
        if (s.handguard == Handguard::Stippled)
            stipple(p, upper, s.furniture);
        else
            line(p, {HandguardRear + 16, -24}, {hf - 26, -24}, s.furniture.lighter(125), 1.0);
        break;
    }
    case Handguard::Perforated: {
        QPainterPath upper;
        upper.addRoundedRect(QRectF{HandguardRear + 4, -29, hf - HandguardRear - 8, 23}, 5, 5);
        fill(p, upper, steel(upperSpan), 1.2);
        // Holes stop before hf - 16, so with a radius of 5 the last one stays inside the sheet
        // even on a shortened barrel.
        for (double x = HandguardRear + 22; x < hf - 16; x += 20) {
            p.setPen(ink(p, Outline, 0.6));
            p.setBrush(Hole);
            p.drawEllipse(QPointF{x, -17}, 5, 5);
        }
        break;
    }
    case Handguard::Vented:
        break;
    }
}

void drawLowerHandguard(QPainter& p, const RifleStyle& s)
{
    const double hf{handguardFront(s)};
    const QRectF span{HandguardRear, -6, hf - HandguardRear, 38};
    // Used by the wooden, stippled and perforated kinds; the vented one builds a taller outline of
    // its own. It must be painted after the barrel, which it hides between the receiver and hf.
    QPainterPath guard;
    guard.moveTo(HandguardRear, -6);
    guard.lineTo(hf, -6);
    guard.lineTo(hf, 26);
    guard.quadTo(hf - 2, 32, hf - 14, 32);
    guard.lineTo(HandguardRear + 20, 32);
    guard.quadTo(HandguardRear, 30, HandguardRear, 20);
    guard.closeSubpath();

    switch (s.handguard) {
    case Handguard::Wooden:
        fill(p, guard, furniture(s.furniture, span), 1.2);
        // Finger swell along the side.
        line(p, {HandguardRear + 18, 13}, {hf - 14, 13}, s.furniture.darker(150), 2.0);
        line(p, {HandguardRear + 18, 16}, {hf - 14, 16}, s.furniture.lighter(130), 1.0);
        break;
    case Handguard::Stippled:
        fill(p, guard, furniture(s.furniture, span), 1.2);
        stipple(p, guard, s.furniture);
        break;
    case Handguard::Vented: {
        // Ribbed plastic all round the barrel, cooling slots along it.
        QPainterPath full;
        full.moveTo(HandguardRear, -30);
        full.lineTo(hf - 18, -30);
        full.quadTo(hf, -30, hf, -14);
        full.lineTo(hf, 26);
        full.quadTo(hf - 2, 32, hf - 14, 32);
        full.lineTo(HandguardRear + 20, 32);
        full.quadTo(HandguardRear, 30, HandguardRear, 20);
        full.closeSubpath();
        fill(p, full, furniture(s.furniture, QRectF{HandguardRear, -30, hf - HandguardRear, 62}), 1.2);
        // The number of slots follows from the guard's length. The upper row is painted as
        // openings, the lower one as a darker shade of the plastic, so it reads as grooves.
        for (double x = HandguardRear + 18; x < hf - 14; x += 20) {
            fillRounded(p, QRectF{x, -22, 9, 18}, 4, QBrush{Hole}, 0.6);
            fillRounded(p, QRectF{x, 4, 9, 20}, 4, QBrush{s.furniture.darker(220)}, 0.6);
        }
        break;
    }
    case Handguard::Perforated:
        fill(p, guard, steel(span), 1.2);
        for (double x = HandguardRear + 22; x < hf - 14; x += 20) {
            p.setPen(ink(p, Outline, 0.6));
            p.setBrush(Hole);
            p.drawEllipse(QPointF{x, 12}, 5.5, 5.5);
        }
        break;
    }
    // Retaining bands at both ends.
    fillRounded(p, QRectF{HandguardRear - 6, -8, 9, 42}, 2, steel(QRectF{0, -8, 9, 42}));
    // The vented guard has a rounded front end of its own, so it gets only the rear band.
    if (s.handguard != Handguard::Vented)
        fillRounded(p, QRectF{hf - 3, -8, 7, 42}, 2, steel(QRectF{0, -8, 7, 42}));
}

void drawForegrip(QPainter& p, const RifleStyle& s)
{
    // Measured from the guard's front end, so the grip moves back with a shorter barrel; with the
    // standard one it starts at x 638. Its top is 2 mm above the guard's lower edge, and it is
    // drawn over the guard to close the joint.
    const double x{handguardFront(s) - 78};
    QPainterPath grip;
    grip.moveTo(x, 30);
    grip.lineTo(x + 36, 30);
    grip.lineTo(x + 46, 108);
    grip.quadTo(x + 46, 116, x + 36, 116);
    grip.lineTo(x + 20, 116);
    grip.quadTo(x + 10, 116, x + 9, 106);
    grip.closeSubpath();
    // A perforated guard is sheet steel, so the grip on it is dark grey and the furniture colour
    // is left for the stock.
    const QColor colour{s.handguard == Handguard::Perforated ? QColor{70, 72, 76} : s.furniture};
    fill(p, grip, furniture(colour, QRectF{x, 30, 46, 86}), 1.2);
    // The ribs move forward by a tenth of a millimetre for each one down, following the grip's
    // lean.
    for (double y : {54.0, 74.0, 94.0})
        line(p, {x + 6 + (y - 30) * 0.1, y}, {x + 38 + (y - 30) * 0.1, y}, colour.darker(140), 1.0);
}

void drawBayonet(QPainter& p, const RifleStyle& s)
{
    const double mx{muzzleX(s)};
    const double fs{frontSightX(s)};
    switch (s.bayonet) {
    case Bayonet::None:
        break;
    case Bayonet::Knife: {
        // Grip under the barrel, hooked to the lug; the ring round the muzzle.
        QPainterPath handle;
        // The handle runs back from the front sight to fs - 92, and its top at y 14 is level with
        // the bottom of the sight's base.
        handle.addRoundedRect(QRectF{fs - 92, 14, 100, 22}, 8, 8);
        fill(p, handle, furniture(QColor{120, 62, 30}, QRectF{0, 14, 10, 22}), 1.2);
        for (double x = fs - 80; x < fs; x += 10)
            line(p, {x, 18}, {x, 32}, QColor{80, 40, 20}, 1.0);
        fillRounded(p, QRectF{fs + 4, 12, 14, 26}, 3, steel(QRectF{0, 12, 14, 26}));
        // The ring sits round the back of the brake, the blade under it.
        QPainterPath guard{polygon({{mx - 4, -12}, {mx + 4, -12}, {mx + 8, 12}, {mx + 8, 40}, {mx - 4, 40}})};
        fill(p, guard, steel(QRectF{mx, -12, 12, 52}), 1.2);
        QPainterPath blade;
        blade.moveTo(mx + 8, 13);
        blade.lineTo(mx + 150, 13);
        // The point at mx + 176 is the reach that rifleBounds uses for a fitted knife.
        blade.lineTo(mx + 176, 22);
        blade.quadTo(mx + 150, 35, mx + 120, 38);
        blade.lineTo(mx + 8, 38);
        blade.closeSubpath();
        QLinearGradient g{QPointF{0, 13}, QPointF{0, 38}};
        g.setColorAt(0.0, QColor{232, 236, 240});
        g.setColorAt(0.5, QColor{160, 166, 174});
        g.setColorAt(1.0, QColor{96, 100, 108});
        fill(p, blade, QBrush{g}, 1.2);
        line(p, {mx + 18, 21}, {mx + 130, 21}, QColor{110, 116, 124}, 1.5);
        line(p, {mx + 18, 34}, {mx + 140, 34}, QColor{236, 240, 244}, 1.0);
        break;
    }
    case Bayonet::SpikeFolded:
    case Bayonet::SpikeOpen: {
        const bool open{s.bayonet == Bayonet::SpikeOpen};
        QPainterPath spike;
        // The open spike points forwards to mx + 200, which rifleBounds allows for. The folded one
        // points back to fs - 200, so it lies over the handguard and adds nothing to the rifle's
        // length.
        if (open)
            spike.addPath(polygon({{fs + 20, 15}, {mx + 200, 19}, {fs + 20, 24}}));
        else
            spike.addPath(polygon({{fs + 24, 17}, {fs - 200, 22}, {fs + 24, 27}}));
        fill(p, spike, QBrush{QColor{196, 202, 210}}, 1.0);
        // The hinge goes on after the spike to cover its blunt root in both positions.
        fillRounded(p, QRectF{fs + 14, 12, 16, 16}, 3, steel(QRectF{0, 12, 16, 16}));
        break;
    }
    }
}

// Painted late because the wall hides the inner ends of the stock, grip, magazine and barrel. The
// scale is passed in so that small details can be left out or kept from getting too thin.
void drawReceiver(QPainter& p, const RifleStyle& s, double pixelsPerMm)
{
    const QRectF wall{ReceiverRear, ReceiverTop, ReceiverFront - ReceiverRear, ReceiverBottom - ReceiverTop};
    fill(p, wall, steel(QRectF{0, -20, 10, 54}), 1.2);
    fill(p, QRectF{ReceiverFront - 16, -16, 20, 52}, steel(QRectF{0, -16, 10, 52}), 1.2);
    fill(p, QRectF{ReceiverRear - 2, -13, 12, 49}, steel(QRectF{0, -13, 10, 49}), 1.2);
    // A milled receiver shows a long recess above the magazine, the other kind a small oval dimple
    // in the same area.
    if (s.milledReceiver) {
        fillRounded(p, QRectF{412, 6, 62, 18}, 3, QBrush{QColor{34, 38, 46}}, 1.0);
        line(p, {414, 23}, {472, 23}, QColor{120, 130, 146}, 1.0);
    } else {
        p.setPen(ink(p, Outline, 0.8));
        p.setBrush(QColor{36, 40, 48});
        p.drawEllipse(QPointF{432, 18}, 9, 4);
    }
    // At the variants' scale of 0.29 a rivet would be about 1.5 pixels across, so rivets appear
    // only in larger drawings such as the one at 0.70.
    if (pixelsPerMm > 0.4) {
        for (QPointF rivet : {QPointF{285, 24}, QPointF{360, 26}, QPointF{380, 26}, QPointF{480, 26}}) {
            p.setPen(ink(p, Outline, 0.8));
            p.setBrush(QColor{120, 128, 142});
            p.drawEllipse(rivet, 2.6, 2.6);
        }
    }

    // Trigger guard, trigger and the magazine catch behind the well.
    QPainterPath guard;
    guard.moveTo(342, ReceiverBottom);
    guard.lineTo(345, 60);
    guard.lineTo(394, 60);
    guard.lineTo(399, ReceiverBottom);
    p.setBrush(Qt::NoBrush);
    // The width is the true 5 mm turned into pixels, but at least 2: at 0.70 it is 3.5, while at
    // 0.29 it would be 1.45 and becomes 2. The strokes below have minimums for the same reason.
    p.setPen(ink(p, Outline, std::max(2.0, 5.0 * pixelsPerMm)));
    p.drawPath(guard);
    p.setPen(ink(p, QColor{110, 120, 136}, std::max(0.8, 2.0 * pixelsPerMm)));
    p.drawPath(guard);
    QPainterPath trigger;
    trigger.moveTo(372, ReceiverBottom);
    trigger.quadTo(371, 46, 364, 54);
    p.setPen(ink(p, Outline, std::max(1.5, 4.0 * pixelsPerMm)));
    p.drawPath(trigger);
    // Fills the space between the trigger guard, which ends at x 399, and the magazine's rear edge
    // at 408.
    fillRounded(p, QRectF{400, ReceiverBottom - 2, 8, 18}, 2, steel(QRectF{0, 32, 8, 18}));
}

// Takes no style, so these parts look the same on all variants. It follows drawReceiver because
// the cover closes on the wall's top edge.
void drawCoverAndControls(QPainter& p, double pixelsPerMm)
{
    QPainterPath cover;
    cover.moveTo(ReceiverRear + 4, ReceiverTop);
    cover.lineTo(ReceiverRear + 4, -20);
    cover.quadTo(ReceiverRear + 6, -27, ReceiverRear + 18, -27);
    cover.lineTo(490, -26);
    cover.lineTo(490, ReceiverTop);
    cover.closeSubpath();
    fill(p, cover, steel(QRectF{0, -27, 10, 17}), 1.2);
    // The same limit as for the rivets: below it the cover's ribs would crowd together.
    if (pixelsPerMm > 0.4) {
        for (double x = 330; x < 470; x += 24)
            line(p, {x, -24}, {x, -14}, QColor{150, 160, 176}, 1.2);
    }
    // The return spring guide's catch through the cover's back.
    p.setPen(ink(p, Outline, 0.8));
    p.setBrush(QColor{150, 160, 176});
    p.drawEllipse(QPointF{ReceiverRear + 14, -19}, 4, 4);

    // Rear sight block and leaf.
    QPainterPath block{polygon({{482, ReceiverTop}, {488, -28}, {496, -33}, {522, -33}, {538, -18}, {540, ReceiverTop + 2}})};
    fill(p, block, steel(QRectF{482, -33, 58, 23}), 1.2);
    QPainterPath leaf{polygon({{494, -36}, {552, -33}, {552, -29}, {494, -31}})};
    fill(p, leaf, steel(QRectF{494, -36, 58, 7}));
    fillRounded(p, QRectF{506, -39, 10, 10}, 1.5, steel(QRectF{0, -39, 10, 10}));

    // Selector lever on the right side: a long plate with its thumb tab at
    // the front, and the charging handle's knob ahead of it.
    QPainterPath selector{polygon({{284, -11}, {440, -11}, {452, -9}, {454, 14}, {446, 14}, {442, -3}, {292, -3}})};
    fill(p, selector, steel(QRectF{284, -11, 170, 25}), 1.0);
    p.setPen(ink(p, Outline, 0.8));
    p.setBrush(QColor{150, 160, 176});
    p.drawEllipse(QPointF{292, -7}, 3.5, 3.5);
    // The handle's stem comes first and the knob overlaps its front end by 3 mm, so the two read
    // as one part.
    fill(p, QRectF{458, -11, 14, 8}, steel(QRectF{0, -11, 14, 8}));
    p.setPen(ink(p, Outline, 1.0));
    p.setBrush(steel(QRectF{0, -15, 10, 16}));
    p.drawEllipse(QPointF{476, -7}, 7, 8);
}

// Comes last and only with a sling, so that the rings lie over the strap's ends and the gas block.
// Each ring is stroked twice, a dark edge and then a light wire, with widths in millimetres.
void drawSwivels(QPainter& p, const RifleStyle& s)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen{Outline, 4});
    p.drawEllipse(QPointF{gasBlockX(s) + 16, 15}, 6, 6);
    p.drawEllipse(QPointF{72, 117}, 6, 6);
    p.setPen(QPen{QColor{150, 160, 176}, 1.5});
    p.drawEllipse(QPointF{gasBlockX(s) + 16, 15}, 6, 6);
    p.drawEllipse(QPointF{72, 117}, 6, 6);
}

}  // namespace

// A positive shorterBarrel moves the muzzle towards the butt: 90 gives 810.
double muzzleX(const RifleStyle& style)
{
    return StandardMuzzle - style.shorterBarrel;
}

// Callers place and centre the rifle by this box without drawing it first. A knife on the standard
// barrel gives a front of 900 + 176 = 1076 and a width of 1084; a BigBrake on a barrel shortened
// by 90 gives 872 and 880.
QRectF rifleBounds(const RifleStyle& style)
{
    const double mx{muzzleX(style)};
    // The starting value is the slant brake's reach, which is why its case changes nothing.
    double front{mx + 40};
    switch (style.muzzle) {
    case Muzzle::ThreadCap: front = mx + 22; break;
    case Muzzle::ProngHider: front = mx + 54; break;
    case Muzzle::BigBrake: front = mx + 62; break;
    case Muzzle::GrenadeLauncher: front = mx + 118; break;
    case Muzzle::SlantBrake: break;
    }
    // Taking the larger value keeps the muzzle device inside the box even if it should reach
    // further than the bayonet.
    if (style.bayonet == Bayonet::Knife)
        front = std::max(front, mx + 176);
    if (style.bayonet == Bayonet::SpikeOpen)
        front = std::max(front, mx + 200);
    const double bottom{style.sling ? 270.0 : 240.0};
    return QRectF{QPointF{-8, -49}, QPointF{front, bottom}};
}

// The painter must already be scaled by pixelsPerMm: the value is not applied here and only guides
// detail and stroke widths. Saving the state gives the caller back its own pen and brush.
void drawRifle(QPainter& painter, const RifleStyle& style, double pixelsPerMm)
{
    painter.save();
    // The sling goes first so that it hangs behind the magazine and the grip; its rings wait until
    // the end.
    if (style.sling)
        drawSling(painter, style);
    drawStock(painter, style);
    drawGrip(painter, style);
    drawMagazine(painter, style);
    drawBarrel(painter, style);
    drawLowerHandguard(painter, style);
    if (style.foregrip)
        drawForegrip(painter, style);
    drawGasSystem(painter, style);
    drawFrontSight(painter, style);
    drawMuzzle(painter, style);
    // The knife's ring goes over the muzzle brake.
    if (style.bayonet != Bayonet::None)
        drawBayonet(painter, style);
    // Follows the stock, grip, magazine and barrel, whose ends it has to cover.
    drawReceiver(painter, style, pixelsPerMm);
    drawCoverAndControls(painter, pixelsPerMm);
    if (style.sling)
        drawSwivels(painter, style);
    painter.restore();
}

}  // namespace coursepics
