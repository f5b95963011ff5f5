#include "animation_pictures.h"

#include "core/gun_animation.h"
#include "paint_kit.h"
#include "toolkit/picture_file.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace animpics {
namespace {

// The bore and the gas tube: the colour the bullet and the rod move on.
const QColor BoreBlue{0xC0, 0xC0, 0xFF};
const QColor CutMetal{168, 176, 186};
const QColor Hatch{92, 100, 112};
const QColor Dark{28, 30, 36};

// Barrel rows in picture coordinates.
constexpr int BoreTop = dpu::BoreTop - dpu::BarrelTop;  // 72
constexpr int BoreBottom = BoreTop + dpu::BoreHeight;    // 85, first row below
constexpr int TubeTop = dpu::GasTubeTop - dpu::BarrelTop;  // 40
constexpr int TubeBottom = TubeTop + dpu::GasTubeHeight;    // 52
constexpr int Wall = 8;
constexpr int TubeWall = 5;
constexpr int ChamberEnd = 177;  // the gas chamber's front end, past the rod's head

QImage canvas(int width, int height, const QColor& ground, int density)
{
    QImage image{width * density, height * density, QImage::Format_RGB32};
    image.setDevicePixelRatio(density);
    image.fill(ground);
    return image;
}

// Metal cut by the section plane: light grey with diagonal hatching.
void cutMetal(QPainter& p, const QPainterPath& shape)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(shape, CutMetal);
    p.setClipPath(shape);
    p.setPen(QPen{Hatch, 1});
    const QRectF box = shape.boundingRect();
    for (int x = int(box.left()) - int(box.height()); x < box.right(); x += 5)
        p.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
    p.setClipping(false);
    p.setPen(QPen{Dark, 1});
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

QPainterPath rectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

void blueBand(QPainter& p, int left, int top, int right, int bottom)
{
    p.fillRect(QRect{QPoint{left, top}, QPoint{right - 1, bottom - 1}}, BoreBlue);
}

void woodGrain(QPainter& p, const QPainterPath& shape)
{
    p.save();
    p.setClipPath(shape);
    p.setPen(QPen{QColor{110, 56, 24, 150}, 1});
    const QRectF box = shape.boundingRect();
    for (double y = box.top() + 4; y < box.bottom(); y += 6) {
        QPainterPath grain;
        grain.moveTo(box.left(), y);
        grain.cubicTo(box.left() + box.width() * 0.3, y - 2, box.left() + box.width() * 0.6, y + 3, box.right(), y);
        p.drawPath(grain);
    }
    p.restore();
}

}  // namespace

QImage drawBarrel(int density)
{
    const int w = dpu::BarrelWidth;
    const int h = dpu::BarrelHeight;
    QImage image = canvas(w, h, Qt::white, density);
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);

    // Wooden handguard, upper round the gas tube, lower round the barrel,
    // both cut lengthwise.
    QPainterPath upper;
    upper.addRoundedRect(QRectF{-12, 24, 130, 36}, 9, 9);
    QPainterPath lower;
    lower.addRoundedRect(QRectF{-12, 58, 140, 52}, 10, 10);
    for (const QPainterPath& guard : {upper, lower}) {
        stagepics::outlined(p, guard, stagepics::wood(guard.boundingRect()));
        woodGrain(p, guard);
    }
    // The ring that holds the lower handguard.
    stagepics::outlined(p, QRectF{128, 60, 10, 37}, stagepics::steel(QRectF{128, 60, 10, 37}));

    // Barrel walls, the full length to the muzzle at the right edge.
    cutMetal(p, rectPath(QRectF{-1, BoreTop - Wall, w + 1.0, Wall}));
    cutMetal(p, rectPath(QRectF{-1, BoreBottom, w + 1.0, Wall}));
    // Muzzle nut.
    cutMetal(p, rectPath(QRectF{306, BoreTop - Wall - 3, 19, Wall + 3}));
    cutMetal(p, rectPath(QRectF{306, BoreBottom, 19, Wall + 3}));

    // Gas tube walls, up to the gas block.
    cutMetal(p, rectPath(QRectF{-1, TubeTop - TubeWall, 150, TubeWall}));
    cutMetal(p, rectPath(QRectF{-1, TubeBottom, 150, TubeWall}));

    // The gas block, its front face slanting down to the barrel.
    QPainterPath block;
    block.moveTo(146, TubeTop - TubeWall - 6);
    block.lineTo(184, TubeTop - TubeWall - 6);
    block.lineTo(212, BoreTop - Wall);
    block.lineTo(146, BoreTop - Wall);
    block.closeSubpath();
    cutMetal(p, block);

    // Front sight: base on the barrel, protective ears and the post between.
    QPainterPath base;
    base.moveTo(258, BoreTop - Wall);
    base.lineTo(266, 44);
    base.lineTo(302, 44);
    base.lineTo(304, BoreTop - Wall);
    base.closeSubpath();
    cutMetal(p, base);
    stagepics::outlined(p, QRectF{268, 22, 6, 23}, stagepics::steel(QRectF{268, 22, 6, 23}));
    stagepics::outlined(p, QRectF{294, 22, 6, 23}, stagepics::steel(QRectF{294, 22, 6, 23}));
    stagepics::outlined(p, QRectF{283, 27, 3, 18}, QBrush{Dark});

    // The channels the bullet, gases and rod move in, pixel exact.
    p.setRenderHint(QPainter::Antialiasing, false);
    blueBand(p, 0, BoreTop, w, BoreBottom);
    blueBand(p, 0, TubeTop, ChamberEnd, TubeBottom);
    // The slanting gas channel from the bore up and back into the chamber.
    QPainterPath channel;
    channel.moveTo(167, TubeBottom);
    channel.lineTo(ChamberEnd, TubeBottom);
    channel.lineTo(200, BoreTop);
    channel.lineTo(190, BoreTop);
    channel.closeSubpath();
    p.fillPath(channel, BoreBlue);
    p.setPen(QPen{Dark, 1});
    p.drawLine(0, BoreTop - 1, w - 1, BoreTop - 1);
    p.drawLine(0, BoreBottom, w - 1, BoreBottom);
    p.drawLine(0, TubeTop - 1, ChamberEnd, TubeTop - 1);
    p.drawLine(0, TubeBottom, 166, TubeBottom);
    p.drawLine(ChamberEnd, TubeTop - 1, ChamberEnd, TubeBottom);
    return image;
}

QImage drawPistonRod(int density)
{
    QImage image = canvas(dpu::RodWidth, dpu::GasTubeHeight, BoreBlue, density);
    QPainter p{&image};
    const int headLeft = dpu::RodWidth - 16;
    p.fillRect(QRect{0, 3, headLeft, 6}, Qt::black);
    p.fillRect(QRect{headLeft, 1, 16, 10}, Qt::black);
    // Ring grooves of the piston head and the notch in its face.
    p.fillRect(QRect{headLeft + 4, 1, 1, 2}, BoreBlue);
    p.fillRect(QRect{headLeft + 4, 9, 1, 2}, BoreBlue);
    p.fillRect(QRect{headLeft + 8, 1, 1, 2}, BoreBlue);
    p.fillRect(QRect{headLeft + 8, 9, 1, 2}, BoreBlue);
    p.fillRect(QRect{dpu::RodWidth - 3, 4, 3, 4}, BoreBlue);
    p.fillRect(QRect{dpu::RodWidth - 1, 3, 1, 6}, BoreBlue);
    return image;
}

QImage drawBullet(const QColor& ground, int density)
{
    QImage image = canvas(dpu::BulletWidth, dpu::BulletHeight, ground, density);
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    // Boat tail, parallel body, then the pointed ogive nose.
    QPainterPath bullet;
    bullet.moveTo(0.5, 3.0);
    bullet.lineTo(4.0, 1.0);
    bullet.lineTo(17.0, 1.0);
    bullet.cubicTo(25.0, 1.0, 30.0, 4.0, 33.5, 6.5);
    bullet.cubicTo(30.0, 9.0, 25.0, 12.0, 17.0, 12.0);
    bullet.lineTo(4.0, 12.0);
    bullet.lineTo(0.5, 10.0);
    bullet.closeSubpath();
    QLinearGradient jacket{QPointF{0, 1}, QPointF{0, 12}};
    jacket.setColorAt(0.0, QColor{240, 196, 120});
    jacket.setColorAt(0.35, QColor{214, 140, 60});
    jacket.setColorAt(1.0, QColor{120, 62, 20});
    p.setPen(QPen{QColor{70, 36, 10}, 1});
    p.setBrush(jacket);
    p.drawPath(bullet);
    // The cannelure round the body.
    p.setPen(QPen{QColor{110, 56, 18}, 1});
    p.drawLine(QPointF{13.5, 2}, QPointF{13.5, 11});
    return image;
}

QImage drawChart(int density)
{
    QImage image = canvas(dpu::ChartWidth, dpu::ChartHeight, Qt::white, density);
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font{QStringLiteral("DejaVu Sans")};
    font.setPixelSize(10);
    p.setFont(font);

    // Nothing lies left of the pressure axis: the window opens showing only
    // the chart's first 25 columns, which should be blank.
    const double left = 34;     // pressure axis
    const double right = 270;   // velocity axis, and the muzzle
    const double base = 196;    // path axis
    const double top = 30;
    const QColor green{0, 150, 0};
    const QColor blue{0, 0, 230};

    // Axes with arrows.
    p.setPen(QPen{Qt::black, 1});
    auto arrowUp = [&](double x) {
        p.drawLine(QPointF{x, base}, QPointF{x, top - 14});
        p.drawLine(QPointF{x, top - 14}, QPointF{x - 3, top - 6});
        p.drawLine(QPointF{x, top - 14}, QPointF{x + 3, top - 6});
    };
    arrowUp(left);
    arrowUp(right);
    p.drawLine(QPointF{left, base}, QPointF{284, base});
    p.drawLine(QPointF{284, base}, QPointF{277, base - 3});
    p.drawLine(QPointF{284, base}, QPointF{277, base + 3});
    for (double y = base - 30; y > top; y -= 30) {
        p.drawLine(QPointF{left - 3, y}, QPointF{left, y});
        p.drawLine(QPointF{right, y}, QPointF{right + 3, y});
    }
    p.drawText(QPointF{left + 5, 10}, QStringLiteral("P, кг/см²"));
    p.drawText(QRectF{180, 0, 104, 12}, Qt::AlignRight, QStringLiteral("V, м/с"));
    p.drawText(QRectF{100, base + 3, 184, 12}, Qt::AlignRight, QStringLiteral("шлях кулі в каналі ствола"));

    // Legend.
    p.setPen(QPen{green, 2});
    p.drawLine(QPointF{112, 22}, QPointF{132, 22});
    p.setPen(QPen{blue, 2});
    p.drawLine(QPointF{112, 36}, QPointF{132, 36});
    p.setPen(Qt::black);
    p.drawText(QPointF{136, 26}, QStringLiteral("тиск порохових газів"));
    p.drawText(QPointF{136, 40}, QStringLiteral("швидкість кулі"));

    // Where the powder has burnt out, and the muzzle.
    const double burnt = 122;
    p.setPen(QPen{Qt::gray, 1, Qt::DashLine});
    p.drawLine(QPointF{burnt, base}, QPointF{burnt, 60});

    // Gas pressure: from the forcing pressure P0 up to its peak Pм, down
    // through Pк at burn-out to Pд at the muzzle.
    const QPointF p0{left, 150}, pm{66, 46}, pk{burnt, 102}, pd{right, 166};
    QPainterPath pressure;
    pressure.moveTo(p0);
    pressure.cubicTo(QPointF{44, 90}, QPointF{52, 46}, pm);
    pressure.cubicTo(QPointF{82, 46}, QPointF{100, 74}, pk);
    pressure.cubicTo(QPointF{160, 140}, QPointF{220, 160}, pd);
    p.setPen(QPen{green, 2});
    p.setBrush(Qt::NoBrush);
    p.drawPath(pressure);

    // Bullet velocity: from rest, steeply while the powder burns, then
    // flattening out to the muzzle velocity Vд.
    const QPointF v0{left, base}, vk{burnt, 126}, vd{right, 58};
    QPainterPath velocity;
    velocity.moveTo(v0);
    velocity.cubicTo(QPointF{62, 176}, QPointF{92, 142}, vk);
    velocity.cubicTo(QPointF{166, 96}, QPointF{220, 66}, vd);
    p.setPen(QPen{blue, 2});
    p.drawPath(velocity);

    auto dot = [&](const QPointF& at, const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(at, 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
    };
    for (const QPointF& at : {p0, pm, pk, pd})
        dot(at, green);
    for (const QPointF& at : {vk, vd})
        dot(at, blue);
    auto label = [&](const QPointF& at, const QString& text, const QColor& colour) {
        p.setPen(colour);
        p.drawText(at, text);
    };
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    label(QPointF{p0.x() + 4, p0.y() + 4}, QStringLiteral("P0"), green);
    label(QPointF{pm.x() + 4, pm.y() - 3}, QStringLiteral("Pм"), green);
    label(QPointF{pk.x() + 4, pk.y() - 5}, QStringLiteral("Pк"), green);
    label(QPointF{pd.x() - 18, pd.y() - 6}, QStringLiteral("Pд"), green);
    label(QPointF{vk.x() - 18, vk.y() + 2}, QStringLiteral("Vк"), blue);
    label(QPointF{vd.x() - 20, vd.y() - 5}, QStringLiteral("Vд"), blue);
    p.setFont(font);

    // The bore in red along the bottom, with the bullet at its start and at the muzzle.
    const QRectF bore{left, 226, right - left, 13};
    p.fillRect(bore, QColor{220, 0, 0});
    p.setPen(QPen{QColor{120, 0, 0}, 1});
    p.drawRect(bore);
    QImage start = drawBullet(QColor{220, 0, 0}, density)
                       .scaled(22 * density, 9 * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    start.setDevicePixelRatio(density);
    p.drawImage(QPointF{left + 2, 228}, start);
    p.drawImage(QPointF{right - 24, 228}, start);
    p.setPen(Qt::black);
    p.drawText(QRectF{left, 241, 80, 12}, Qt::AlignLeft, QStringLiteral("початок"));
    p.drawText(QRectF{right - 96, 241, 110, 12}, Qt::AlignRight, QStringLiteral("дульний зріз"));
    return image;
}

QImage drawByName(const QString& fileName)
{
    // "@2x.bmp" at the end of a name: the double-density one.
    const QString doubleEnding = dpu::doubleDensityName(QStringLiteral(".bmp"));
    const bool doubled = fileName.endsWith(doubleEnding);
    const QString name = doubled ? fileName.chopped(doubleEnding.size()) + QStringLiteral(".bmp") : fileName;
    const int density = doubled ? 2 : 1;
    if (name == u"barrel.bmp")
        return drawBarrel(density);
    if (name == u"pistonrod.bmp")
        return drawPistonRod(density);
    if (name == u"bullet.bmp" || name == u"pulya.bmp")
        return drawBullet(BoreBlue, density);
    if (name == u"pulya2.bmp")
        return drawBullet(Qt::white, density);
    if (name == u"chart.bmp")
        return drawChart(density);
    return {};
}

}  // namespace animpics
