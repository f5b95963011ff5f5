/*
 * Paints three pictures into images with QPainter and returns them, keeping nothing between calls.
 * The rifle and variants pictures fill in RifleStyle records and pass them to placeRifle, which
 * takes the extent from rifleBounds and lets drawRifle paint in millimetres. The accessories
 * picture uses no rifle code: its parts stand at fixed picture pixels and are painted back to
 * front, so a later part hides the lower end of an earlier one. The small helpers leave their pen
 * and brush set on the painter, so code that draws directly must set its own first.
 */
#include "course_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <array>

#include "paint_kit.h"
#include "rifle_side.h"

namespace coursepics {
namespace {

using stagepics::Outline;

// The size is in pixels, not points, so the text keeps its place among the drawn shapes whatever
// the screen's dots per inch.
QFont labelFont(int pixels, bool bold = true)
{
    QFont font{QStringLiteral("DejaVu Sans")};
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Allocates size times density device pixels, then sets the ratio so that a painter still works in
// the picture's own pixels. The ratio has to be set before the painter is opened, and the fill is
// needed because a new QImage holds undefined pixels.
QImage whiteCanvas(QSize size, int density)
{
    QImage image{size * density, QImage::Format_RGB32};
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    return image;
}

// Places a rifle drawn in millimetres so that its bounds' top left lands on
// the given pixel.
void placeRifle(QPainter& p, const RifleStyle& style, QPointF topLeft, double scale)
{
    // Qt applies the last transform to a point first: the bounds' corner moves to the origin, then
    // the scale acts, then the shift to topLeft. With bounds starting at (-8, -49), scale 0.70 and
    // topLeft (12, 3), the rifle's own origin lands at (17.6, 37.3).
    const QRectF bounds{rifleBounds(style)};
    p.save();
    p.translate(topLeft);
    p.scale(scale, scale);
    p.translate(-bounds.topLeft());
    drawRifle(p, style, scale);
    p.restore();
}

}  // namespace

QImage drawRiflePicture(int density)
{
    // The knife makes the bounds 1084 mm wide, so at 0.70 the rifle takes about 759 pixels and
    // ends near x 771. The letters' box ends at 540 + 232 = 772, level with the tip of the blade.
    QImage image{whiteCanvas(dpu::RiflePicture.size, density)};
    QPainter p{&image};
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    RifleStyle ak;
    ak.bayonet = Bayonet::Knife;
    ak.sling = true;
    placeRifle(p, ak, {12, 3}, 0.70);

    // The picture's right 16 pixels fall outside the window, so the letters
    // end well before them.
    p.setFont(labelFont(100));
    p.setPen(Qt::black);
    p.drawText(QRectF{540, 110, 232, 120}, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("АК"));
    return image;
}

namespace {

// The country points at a string literal, which lives as long as the program, so copying a Variant
// is cheap and nothing has to be freed.
struct Variant {
    const char16_t* country;
    RifleStyle style;
};

// Holds what the two Finnish rifles share, leaving the stock and the furniture colour to the
// caller; the grip is dark whatever the furniture.
RifleStyle finnish(Stock stock, const QColor& furniture)
{
    RifleStyle s;
    s.stock = stock;
    s.handguard = Handguard::Vented;
    s.muzzle = Muzzle::ProngHider;
    s.magazine = MagazineLook::Steel;
    s.furniture = furniture;
    s.grip = QColor{52, 54, 52};
    return s;
}

// The order here is the order on the picture: two to a row from the top left, the last one alone.
// Fields that a style does not set keep RifleStyle's defaults.
std::array<Variant, 11> variants()
{
    std::array<Variant, 11> v;
    v[0] = {u"Фінляндія", finnish(Stock::TubeSkeleton, QColor{64, 72, 62})};
    v[1] = {u"Фінляндія", finnish(Stock::TubeFolding, QColor{176, 120, 66})};

    RifleStyle md63;
    md63.furniture = QColor{150, 62, 40};
    // This copies the colour as it is now, so the furniture must be set first, and a later change
    // to it does not reach the grip.
    md63.grip = md63.furniture;
    md63.foregrip = true;
    md63.magazine = MagazineLook::Steel;
    v[2] = {u"Румунія", md63};
    // Starts from a full copy, so the foregrip, the steel magazine and the redder grip colour
    // carry over, and only the lines below differ.
    RifleStyle md90{md63};
    md90.stock = Stock::Thumbhole;
    md90.furniture = QColor{178, 96, 52};
    md90.muzzle = Muzzle::ThreadCap;
    v[3] = {u"Румунія", md90};

    RifleStyle amd;
    amd.stock = Stock::WireStrut;
    amd.handguard = Handguard::Perforated;
    amd.foregrip = true;
    amd.muzzle = Muzzle::BigBrake;
    amd.magazine = MagazineLook::Steel;
    amd.grip = QColor{84, 86, 90};
    // Moves the muzzle back by 90 mm; the front sight, gas block and handguard end are measured
    // from the muzzle and move with it.
    amd.shorterBarrel = 90;
    v[4] = {u"Угорщина", amd};
    RifleStyle akm63;
    akm63.handguard = Handguard::Perforated;
    akm63.foregrip = true;
    akm63.furniture = QColor{206, 150, 90};
    akm63.grip = QColor{84, 86, 90};
    akm63.muzzle = Muzzle::ThreadCap;
    v[5] = {u"Угорщина", akm63};

    RifleStyle type56;
    type56.furniture = QColor{132, 62, 30};
    type56.grip = type56.furniture;
    type56.muzzle = Muzzle::ThreadCap;
    type56.bayonet = Bayonet::SpikeFolded;
    type56.milledReceiver = true;
    type56.magazine = MagazineLook::Steel;
    v[6] = {u"Китай", type56};
    // The copy keeps the milled receiver, the muzzle and the colours; the stock and the bayonet's
    // position are what change.
    RifleStyle type561{type56};
    type561.stock = Stock::Underfolder;
    type561.bayonet = Bayonet::SpikeOpen;
    v[7] = {u"Китай", type561};

    RifleStyle vz58;
    vz58.handguard = Handguard::Stippled;
    vz58.furniture = QColor{160, 112, 64};
    vz58.grip = vz58.furniture;
    vz58.muzzle = Muzzle::ThreadCap;
    vz58.magazine = MagazineLook::Alloy;
    v[8] = {u"Чехія", vz58};

    RifleStyle pmk;
    pmk.furniture = QColor{190, 112, 52};
    pmk.grip = pmk.furniture;
    pmk.muzzle = Muzzle::GrenadeLauncher;
    pmk.magazine = MagazineLook::Steel;
    v[9] = {u"Польща", pmk};

    RifleStyle mpi;
    mpi.handguard = Handguard::Stippled;
    mpi.furniture = QColor{118, 72, 42};
    mpi.grip = mpi.furniture;
    v[10] = {u"Німеччина", mpi};
    return v;
}

}  // namespace

// Lays the variants out in two columns of equal cells, each rifle centred in its cell by its own
// bounds. Without a sling the bounds are 289 mm high, which at 0.29 is 83.8 pixels, just under the
// row height, so a larger scale needs taller rows.
QImage drawVariantsPicture(int density)
{
    constexpr int Width{dpu::VariantsPicture.size.width()};
    constexpr int RowHeight{85};
    constexpr double Scale{0.29};
    QImage image{whiteCanvas(dpu::VariantsPicture.size, density)};
    QPainter p{&image};
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const std::array<Variant, 11> all{variants()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int row{int(i) / 2};
        // The last rifle gets a cell that starts a quarter of the way across and is half the
        // picture wide, which centres it. This relies on an odd count: with an even one it would
        // overlap its neighbour in the same row. Here index 10 falls in row 5, whose top is at 5 *
        // 85 + 3 = 428.
        const bool alone{i == all.size() - 1};
        const double cellLeft{alone ? Width / 4.0 : (i % 2) * (Width / 2.0)};
        const double cellWidth{Width / 2.0};
        const QRectF bounds{rifleBounds(all[i].style)};
        const double drawnWidth{bounds.width() * Scale};
        // The name starts 22 pixels left of the rifle, and the 10 added here shift the pair right
        // to make up for part of that.
        const QPointF topLeft{cellLeft + (cellWidth - drawnWidth) / 2.0 + 10.0, row * RowHeight + 3.0};
        placeRifle(p, all[i].style, topLeft, Scale);

        // The name sits over the butt, which is lower than the sights.
        p.setFont(labelFont(13));
        p.setPen(QColor{20, 40, 120});
        p.drawText(QPointF{topLeft.x() - 22, topLeft.y() + 10}, QString::fromUtf16(all[i].country));
    }
    return image;
}

namespace {

const QColor Canvas{128, 122, 72};
const QColor CanvasDark{84, 80, 44};
const QColor Strap{150, 138, 78};

// The gradient runs from corner to corner of the span in painter coordinates, so the span should
// match the shape being filled; beyond it the end colours simply continue.
QBrush canvasBrush(const QRectF& span, const QColor& base = Canvas)
{
    QLinearGradient g{span.topLeft(), span.bottomRight()};
    g.setColorAt(0.0, base.lighter(118));
    g.setColorAt(1.0, base.darker(125));
    return QBrush{g};
}

// Clearing the brush matters: a seam path would otherwise be filled with the last brush and cover
// the cloth beneath it.
void stitches(QPainter& p, const QPainterPath& path)
{
    QPen pen{QColor{210, 200, 150}, 1.0, Qt::DashLine};
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The stroke is centred on the path, so half its width falls outside the shape.
void outlinedShape(QPainter& p, const QPainterPath& shape, const QBrush& brush, double width = 1.5)
{
    p.setPen(QPen{Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    p.setBrush(brush);
    p.drawPath(shape);
}

QPainterPath rounded(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A magazine's top standing out of its pocket: body, feed lips, ribs.
void magazineTop(QPainter& p, const QRectF& r)
{
    // The bottom of r is meant to lie below the pocket's mouth, where the pocket hides it later.
    // The drawing also leaves r a little: the round starts 7 above its top, and the lower right
    // corner stands 2 past its side.
    QPainterPath body;
    body.moveTo(r.left(), r.bottom());
    body.lineTo(r.left() + 2, r.top() + 8);
    body.lineTo(r.right() - 4, r.top() + 8);
    body.quadTo(r.right() - 2, r.center().y(), r.right() + 2, r.bottom());
    body.closeSubpath();
    outlinedShape(p, body, stagepics::bakelite(r));
    outlinedShape(p, rounded(QRectF{r.left() + 6, r.top(), r.width() - 12, 10}, 2), stagepics::steel(QRectF{0, r.top(), 1, 10}), 1.0);
    p.setPen(QPen{QColor{236, 150, 96}, 1.2});
    for (double x : {r.left() + r.width() * 0.3, r.left() + r.width() * 0.7})
        p.drawLine(QPointF{x, r.top() + 14}, QPointF{x, r.bottom() - 2});

    // The top round on the feed lips: brass case, steel-jacketed bullet.
    const double y{r.top() - 7};
    QLinearGradient brass{QPointF{0, y}, QPointF{0, y + 9}};
    brass.setColorAt(0.0, QColor{250, 214, 120});
    brass.setColorAt(0.5, QColor{206, 156, 54});
    brass.setColorAt(1.0, QColor{132, 92, 24});
    // The case ends at r.right() - 22, exactly where the bullet begins, whatever the width. For a
    // magazine 58 wide at x 64, the case runs from 72 to 100.
    outlinedShape(p, rounded(QRectF{r.left() + 8, y, r.width() - 30, 9}, 1.5), QBrush{brass}, 1.0);
    QPainterPath bullet;
    bullet.moveTo(r.right() - 22, y + 0.5);
    bullet.quadTo(r.right() - 6, y + 1, r.right(), y + 4.5);
    bullet.quadTo(r.right() - 6, y + 8, r.right() - 22, y + 8.5);
    bullet.closeSubpath();
    outlinedShape(p, bullet, stagepics::brightSteel(QRectF{0, y, 1, 9}), 1.0);
}

// Works from back to front: flaps, cleaning-kit case, magazines, and then the pocket fronts. The
// fronts must come last because they cut off the lower ends of what stands in them.
void drawPouch(QPainter& p)
{
    const QRectF main{50, 140, 210, 170};
    const QRectF side{262, 170, 82, 140};

    // Both flaps are thrown open and stand up behind their pockets; the
    // tongue of the main flap's strap has the hole for the button.
    QPainterPath flap;
    flap.moveTo(main.left() + 4, main.top());
    flap.lineTo(main.left() + 14, 74);
    flap.quadTo(main.left() + 16, 62, main.left() + 30, 62);
    flap.lineTo(main.right() - 30, 62);
    flap.quadTo(main.right() - 16, 62, main.right() - 14, 74);
    flap.lineTo(main.right() - 4, main.top());
    flap.closeSubpath();
    outlinedShape(p, flap, canvasBrush(QRectF{50, 62, 210, 80}, CanvasDark));
    QPainterPath flapSeam;
    flapSeam.moveTo(main.left() + 12, main.top() - 4);
    flapSeam.lineTo(main.left() + 20, 76);
    flapSeam.quadTo(main.left() + 22, 68, main.left() + 34, 68);
    flapSeam.lineTo(main.right() - 34, 68);
    flapSeam.quadTo(main.right() - 22, 68, main.right() - 20, 76);
    flapSeam.lineTo(main.right() - 12, main.top() - 4);
    stitches(p, flapSeam);
    // The tongue is centred on x 155, the middle of the main pocket, as are the hole in it and the
    // button below, so the three must move together.
    outlinedShape(p, rounded(QRectF{143, 44, 24, 40}, 8), canvasBrush(QRectF{143, 44, 24, 40}, Strap));
    p.setPen(QPen{Outline, 1.2});
    // White is the canvas colour, so the hole looks cut through.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF{155, 56}, 4, 5);

    QPainterPath sideFlap;
    sideFlap.moveTo(side.left() + 4, side.top());
    sideFlap.lineTo(side.left() + 10, 132);
    sideFlap.quadTo(side.left() + 12, 122, side.left() + 24, 122);
    sideFlap.lineTo(side.right() - 20, 122);
    sideFlap.quadTo(side.right() - 8, 122, side.right() - 6, 132);
    sideFlap.lineTo(side.right() - 4, side.top());
    sideFlap.closeSubpath();
    outlinedShape(p, sideFlap, canvasBrush(QRectF{262, 122, 82, 50}, CanvasDark));

    // The cleaning-kit case stands in the small side pocket.
    QLinearGradient across{QPointF{288, 0}, QPointF{318, 0}};
    across.setColorAt(0.0, QColor{110, 116, 124});
    across.setColorAt(0.35, QColor{226, 230, 236});
    across.setColorAt(1.0, QColor{90, 94, 102});
    outlinedShape(p, rounded(QRectF{288, 108, 30, 100}, 4), QBrush{across});
    outlinedShape(p, rounded(QRectF{285, 100, 36, 18}, 4), QBrush{across});
    p.setPen(QPen{QColor{70, 74, 80}, 1.0});
    p.drawLine(QPointF{290, 142}, QPointF{316, 142});
    for (double x = 289; x < 320; x += 4)
        p.drawLine(QPointF{x, 103}, QPointF{x, 115});

    // Magazines standing in the main pocket.
    magazineTop(p, QRectF{64, 86, 58, 64});
    magazineTop(p, QRectF{126, 80, 58, 70});
    magazineTop(p, QRectF{188, 86, 58, 64});

    QPainterPath body;
    body.moveTo(main.left(), main.top());
    body.lineTo(main.right(), main.top());
    body.lineTo(main.right(), main.bottom() - 16);
    body.quadTo(main.right(), main.bottom(), main.right() - 16, main.bottom());
    body.lineTo(main.left() + 16, main.bottom());
    body.quadTo(main.left(), main.bottom(), main.left(), main.bottom() - 16);
    body.closeSubpath();
    outlinedShape(p, body, canvasBrush(main));
    QPainterPath seams;
    seams.addRoundedRect(main.adjusted(5, 5, -5, -5), 12, 12);
    // Two seams at 70 and 140 divide the 210 wide front into three equal parts, one for each
    // magazine.
    seams.moveTo(main.left() + 70, main.top() + 6);
    seams.lineTo(main.left() + 70, main.bottom() - 6);
    seams.moveTo(main.left() + 140, main.top() + 6);
    seams.lineTo(main.left() + 140, main.bottom() - 6);
    stitches(p, seams);
    // Hem along the mouth, and the button the strap closes on.
    p.setPen(QPen{CanvasDark, 2.0});
    p.drawLine(QPointF{main.left() + 2, main.top() + 12}, QPointF{main.right() - 2, main.top() + 12});
    p.setPen(QPen{Outline, 1.2});
    p.setBrush(QColor{60, 56, 40});
    p.drawEllipse(QPointF{155, 250}, 8, 8);
    p.setBrush(QColor{110, 104, 70});
    p.drawEllipse(QPointF{155, 250}, 4, 4);

    QPainterPath pocket;
    pocket.moveTo(side.left(), side.top());
    pocket.lineTo(side.right(), side.top());
    pocket.lineTo(side.right(), side.bottom() - 12);
    pocket.quadTo(side.right(), side.bottom(), side.right() - 12, side.bottom());
    pocket.lineTo(side.left(), side.bottom());
    pocket.closeSubpath();
    outlinedShape(p, pocket, canvasBrush(side));
    QPainterPath sideSeam;
    sideSeam.addRoundedRect(side.adjusted(5, 5, -5, -5), 9, 9);
    stitches(p, sideSeam);
    p.setPen(QPen{CanvasDark, 2.0});
    p.drawLine(QPointF{side.left() + 2, side.top() + 12}, QPointF{side.right() - 2, side.top() + 12});
}

// The necks reach down to y 376 and the can starts at 372, so the can is drawn after them to cover
// the joint.
void drawOilBottle(QPainter& p)
{
    // Two compartments (oil and solvent) in one flat can, a cap on each.
    const QRectF body{56, 372, 100, 96};
    QLinearGradient g{QPointF{body.left(), 0}, QPointF{body.right(), 0}};
    g.setColorAt(0.0, QColor{70, 76, 70});
    g.setColorAt(0.3, QColor{150, 158, 148});
    g.setColorAt(0.55, QColor{96, 104, 96});
    g.setColorAt(1.0, QColor{44, 48, 44});
    for (double x : {72.0, 116.0}) {
        outlinedShape(p, rounded(QRectF{x + 2, 350, 20, 26}, 2), stagepics::steel(QRectF{0, 350, 1, 26}));
        outlinedShape(p, rounded(QRectF{x - 2, 340, 28, 16}, 4), stagepics::steel(QRectF{0, 340, 1, 16}));
        p.setPen(QPen{QColor{150, 160, 176}, 1.0});
        for (double k = x + 2; k < x + 24; k += 4)
            p.drawLine(QPointF{k, 343}, QPointF{k, 353});
    }
    outlinedShape(p, rounded(body, 24), QBrush{g}, 1.8);
    p.setPen(QPen{QColor{40, 44, 40}, 2.0});
    p.drawLine(QPointF{body.center().x(), body.top() + 4}, QPointF{body.center().x(), body.bottom() - 4});
    p.setPen(QPen{QColor{190, 198, 188}, 1.2});
    p.drawLine(QPointF{body.left() + 16, body.top() + 12}, QPointF{body.left() + 16, body.bottom() - 12});
    p.drawLine(QPointF{body.center().x() + 8, body.top() + 12}, QPointF{body.center().x() + 8, body.bottom() - 12});
}

// The path is stroked 26 wide in a dark colour and then 22 wide in the cloth's, which leaves a 2
// pixel edge on both sides. Flat caps keep the ends from running out under the hooks.
void drawSling(QPainter& p)
{
    // The strap laid in two loops, a buckle on it and a snap hook at each end.
    QPainterPath strap;
    strap.moveTo(206, 352);
    strap.lineTo(350, 352);
    strap.cubicTo(420, 352, 420, 420, 350, 420);
    strap.lineTo(260, 420);
    strap.cubicTo(196, 420, 196, 478, 260, 478);
    strap.lineTo(360, 478);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen{QColor{70, 62, 30}, 26, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin});
    p.drawPath(strap);
    p.setPen(QPen{Strap, 22, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin});
    p.drawPath(strap);
    p.setPen(QPen{QColor{122, 110, 58}, 1.5, Qt::DashLine, Qt::FlatCap});
    p.drawPath(strap.translated(0, -6));
    p.drawPath(strap.translated(0, 6));

    // Buckle on the lower straight run.
    outlinedShape(p, rounded(QRectF{292, 462, 22, 32}, 3), QBrush{QColor{176, 170, 150}});
    outlinedShape(p, rounded(QRectF{297, 468, 12, 20}, 2), QBrush{Strap}, 1.0);

    // Snap hooks.
    auto hook = [&p](QPointF at, bool pointsLeft) {
        const double d{pointsLeft ? -1.0 : 1.0};
        outlinedShape(p, rounded(QRectF{at.x() + (pointsLeft ? -8 : 0), at.y() - 14, 8, 28}, 2),
                      QBrush{QColor{176, 170, 150}});
        QPainterPath ring;
        ring.moveTo(at.x() + d * 8, at.y() - 10);
        ring.lineTo(at.x() + d * 26, at.y() - 10);
        ring.quadTo(at.x() + d * 38, at.y(), at.x() + d * 26, at.y() + 10);
        ring.lineTo(at.x() + d * 8, at.y() + 10);
        p.setBrush(Qt::NoBrush);
        // Stroking the open ring 6 wide and then 3 wide gives a metal wire with a dark edge of 1.5
        // on both sides.
        p.setPen(QPen{Outline, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
        p.drawPath(ring);
        p.setPen(QPen{QColor{190, 186, 170}, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
        p.drawPath(ring);
    };
    hook(QPointF{206, 352}, true);
    hook(QPointF{360, 478}, false);
}

// The point is the left end of the text's baseline, not the corner of a box, so the letters rise
// above it.
void label(QPainter& p, const QString& text, QPointF baseline, int pixels = 16)
{
    p.setFont(labelFont(pixels));
    p.setPen(QColor{20, 40, 120});
    p.drawText(baseline, text);
}

// The dot marks the end at the named object, so the order of the two points matters.
void leader(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen{QColor{20, 40, 120}, 1.2});
    p.drawLine(from, to);
    p.setBrush(QColor{20, 40, 120});
    p.drawEllipse(to, 2.5, 2.5);
}

}  // namespace

// The labels come after the objects so that the leader's dot lies on the case, which spans x 288
// to 318, and is not painted over.
QImage drawAccessoriesPicture(int density)
{
    QImage image{whiteCanvas(dpu::AccessoriesPicture.size, density)};
    QPainter p{&image};
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    drawPouch(p);
    drawOilBottle(p);
    drawSling(p);

    label(p, QStringLiteral("Сумка для магазинів"), {52, 36}, 18);
    label(p, QStringLiteral("Пенал"), {330, 84});
    leader(p, {344, 90}, {314, 122});
    label(p, QStringLiteral("Маслянка"), {36, 500});
    label(p, QStringLiteral("Ремінь"), {252, 393});
    return image;
}

}  // namespace coursepics
