// questionpics RUN_DIR: draws the picture of each shipped test question into
// the run folder. A question about a part shows that part through the same
// drawing as the stage pictures; a question about the disassembly shows the
// stage picture it asks about (read from RUN_DIR, so stagepics runs first);
// the others get a small drawing of their subject. Every picture fits above
// the test window's question line: at most 600 x 240. Each is drawn again at
// twice the density (q01_rifle@2x.bmp ..) for high-density screens.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/stages.h"
#include "parts.h"
#include "toolkit/picture_file.h"

namespace {

constexpr int MaxWidth = 600;
constexpr int MaxHeight = 240;

const QColor Ink{20, 20, 24};
const QColor Accent{200, 30, 30};

QDir runDir;
// Device pixels to a picture pixel: the pictures are drawn in their own
// pixels at either density.
int density = 1;

QImage canvas(int width, int height)
{
    QImage image{width * density, height * density, QImage::Format_RGB32};
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    return image;
}

void antialias(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QFont font(int pixelSize, bool bold = false)
{
    QFont f{QStringLiteral("DejaVu Sans")};
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A part drawn at its size on the table of the stage pictures, scaled as a
// whole (pens included) to fill the width given and centred on the canvas.
QImage partPicture(const std::function<void(QPainter&, const QRectF&)>& draw, dpu::Part part, int width)
{
    const dpu::PartRect& r = dpu::assemblyRect(static_cast<int>(part));
    const double scale = static_cast<double>(width) / r.width();
    const int height = std::min(static_cast<int>(std::ceil(r.height() * scale)) + 40, MaxHeight);
    QImage image = canvas(width + 40, height);
    QPainter p{&image};
    antialias(p);
    p.translate(20, (height - r.height() * scale) / 2);
    p.scale(scale, scale);
    draw(p, QRectF{0, 0, static_cast<double>(r.width()), static_cast<double>(r.height())});
    return image;
}

// The drawn part of a stage picture (the white margin cut off), from the stage
// picture of the given density.
QImage cutStagePicture(int stage, int stageDensity)
{
    QString name = QString::fromLatin1(dpu::stagePicture(stage).data(),
                                       static_cast<qsizetype>(dpu::stagePicture(stage).size()));
    if (stageDensity != 1)
        name = dpu::doubleDensityName(name);
    QImage source{runDir.filePath(name)};
    if (source.isNull()) {
        std::fprintf(stderr, "questionpics: cannot read %s\n", qPrintable(runDir.filePath(name)));
        std::exit(1);
    }
    source = source.convertToFormat(QImage::Format_RGB32);
    // Qt takes "@2x" in a file name for the picture's density; here every
    // pixel of the file is worked on as it is.
    source.setDevicePixelRatio(1);
    QRect used;
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            if (qGray(line[x]) < 245)
                used |= QRect(x, y, 1, 1);
    }
    // A margin of white round it, also where the drawing reaches the edge
    // (QImage::copy would fill what lies outside with black).
    const int margin = 6 * stageDensity;
    const QRect wanted = used.adjusted(-margin, -margin, margin, margin);
    QImage cut{wanted.size(), QImage::Format_RGB32};
    cut.fill(Qt::white);
    QPainter{&cut}.drawImage(QPoint{0, 0}, source, wanted);
    return cut;
}

// A stage picture's drawing scaled to fit; at double density exactly twice
// the size it has at single density, whatever the rounding of the fit.
QImage stagePicture(int stage, QSize fit)
{
    const QImage single = cutStagePicture(stage, 1).scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (density == 1)
        return single;
    QImage sharp = cutStagePicture(stage, density)
                       .scaled(single.size() * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sharp.setDevicePixelRatio(density);
    return sharp;
}

// A dimension line with arrow heads at both ends and its label above.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& label, int textSize = 18)
{
    p.setPen(QPen{Accent, 2});
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n{-d.y(), d.x()};
    for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + dir * 11 + n * 5);
        head.lineTo(tip + dir * 11 - n * 5);
        head.closeSubpath();
        p.fillPath(head, Accent);
    }
    p.setFont(font(textSize, true));
    const QPointF mid = (a + b) / 2;
    p.drawText(QRectF{mid.x() - 100, mid.y() - 30, 200, 26}, Qt::AlignCenter, label);
}

// A bullet, point to the right, in a box of length x calibre.
void drawBullet(QPainter& p, const QRectF& box)
{
    QPainterPath shape;
    const double l = box.width();
    const double h = box.height();
    shape.moveTo(box.left(), box.top() + h * 0.06);
    shape.lineTo(box.left() + l * 0.45, box.top());
    shape.cubicTo(box.left() + l * 0.80, box.top(), box.left() + l * 0.95, box.top() + h * 0.35, box.right(),
                  box.center().y());
    shape.cubicTo(box.left() + l * 0.95, box.bottom() - h * 0.35, box.left() + l * 0.80, box.bottom(),
                  box.left() + l * 0.45, box.bottom());
    shape.lineTo(box.left(), box.bottom() - h * 0.06);
    shape.closeSubpath();
    QLinearGradient g{box.topLeft(), box.bottomLeft()};
    g.setColorAt(0.0, QColor{222, 170, 120});
    g.setColorAt(0.35, QColor{250, 215, 170});
    g.setColorAt(1.0, QColor{150, 90, 50});
    p.setPen(QPen{Ink, 1.2});
    p.setBrush(g);
    p.drawPath(shape);
}

// A cartridge, bullet to the right: bottle-necked case and bullet.
void drawCartridge(QPainter& p, const QRectF& box)
{
    const double l = box.width();
    const double h = box.height();
    const double y = box.center().y();
    const double neck = h * 0.55;
    drawBullet(p, QRectF{box.left() + l * 0.62, y - neck / 2, l * 0.38, neck});
    QPainterPath caseShape;
    caseShape.moveTo(box.left(), box.top());
    caseShape.lineTo(box.left() + l * 0.48, box.top() + h * 0.04);
    caseShape.lineTo(box.left() + l * 0.56, y - neck / 2);
    caseShape.lineTo(box.left() + l * 0.68, y - neck / 2);
    caseShape.lineTo(box.left() + l * 0.68, y + neck / 2);
    caseShape.lineTo(box.left() + l * 0.56, y + neck / 2);
    caseShape.lineTo(box.left() + l * 0.48, box.bottom() - h * 0.04);
    caseShape.lineTo(box.left(), box.bottom());
    caseShape.closeSubpath();
    QLinearGradient g{box.topLeft(), box.bottomLeft()};
    g.setColorAt(0.0, QColor{120, 110, 70});
    g.setColorAt(0.3, QColor{200, 190, 130});
    g.setColorAt(1.0, QColor{90, 80, 50});
    p.setPen(QPen{Ink, 1.2});
    p.setBrush(g);
    p.drawPath(caseShape);
    // The extractor groove near the base.
    p.drawRect(QRectF{box.left() + l * 0.03, box.top() + h * 0.12, l * 0.04, h * 0.76});
}

QImage caliberPicture()
{
    QImage image = canvas(560, 240);
    QPainter p{&image};
    antialias(p);
    // The muzzle seen from the front: the barrel, the bore and its four lands,
    // one of them on each side so that the calibre is measured between two.
    const QPointF c{140, 130};
    QRadialGradient metal{c, 95};
    metal.setColorAt(0.0, QColor{110, 118, 132});
    metal.setColorAt(1.0, QColor{40, 44, 52});
    p.setPen(QPen{Ink, 2});
    p.setBrush(metal);
    p.drawEllipse(c, 95, 95);
    p.setBrush(QColor{12, 12, 16});
    p.drawEllipse(c, 46, 46);
    p.setBrush(QColor{70, 76, 88});
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(c);
        p.rotate(90 * k);
        p.drawRect(QRectF{36, -9, 12, 18});
        p.restore();
    }
    // The calibre: across the bore between the faces of the left and right lands.
    dimension(p, c + QPointF{-36, 0}, c + QPointF{36, 0}, QString(), 18);
    p.setPen(Accent);
    p.setFont(font(22, true));
    p.drawText(QRectF{c.x() - 90, 8, 180, 30}, Qt::AlignCenter, QStringLiteral("? мм"));
    p.setPen(QPen{Accent, 1, Qt::DashLine});
    p.drawLine(c + QPointF{0, -4}, QPointF{c.x(), 40});
    // A cartridge beside it, its bullet as wide as the bore.
    drawCartridge(p, QRectF{290, 108, 240, 44});
    return image;
}

QImage rangePicture()
{
    QImage image = canvas(580, 240);
    QPainter p{&image};
    antialias(p);
    const QImage rifle = stagePicture(1, QSize{150, 80});
    p.drawImage(QPointF{10, 120}, rifle);
    // The target: rings on a stand.
    const QPointF t{520, 110};
    p.setPen(QPen{Ink, 3});
    p.drawLine(t + QPointF{0, 40}, t + QPointF{0, 100});
    for (int r = 44; r > 0; r -= 11) {
        p.setPen(QPen{Ink, 1.5});
        p.setBrush(r == 11 ? Accent : (r / 11) % 2 ? QColor{240, 240, 235} : QColor{40, 40, 40});
        p.drawEllipse(t, r, r);
    }
    // The bullet's path, rising and falling on to the target.
    QPainterPath path;
    path.moveTo(165, 138);
    path.quadTo(340, 40, t.x() - 8, t.y());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen{Accent, 2, Qt::DashLine});
    p.drawPath(path);
    dimension(p, {20, 225}, {t.x(), 225}, QStringLiteral("? м"));
    return image;
}

QImage velocityPicture()
{
    QImage image = canvas(560, 200);
    QPainter p{&image};
    antialias(p);
    // Air streaks behind a bullet in flight.
    p.setPen(QPen{QColor{120, 140, 170}, 3, Qt::SolidLine, Qt::RoundCap});
    for (int k = 0; k < 5; ++k) {
        const double y = 80 + k * 14;
        p.drawLine(QPointF{40 + k * 18.0, y}, QPointF{260 - (k % 2) * 30.0, y});
    }
    drawBullet(p, QRectF{270, 78, 200, 60});
    p.setPen(QPen{Accent, 3});
    p.drawLine(QPointF{300, 170}, QPointF{520, 170});
    QPainterPath head;
    head.moveTo(535, 170);
    head.lineTo(515, 160);
    head.lineTo(515, 180);
    head.closeSubpath();
    p.fillPath(head, Accent);
    p.setFont(font(24, true));
    p.setPen(Accent);
    p.drawText(QRectF{280, 10, 260, 40}, Qt::AlignCenter, QStringLiteral("v = ? м/с"));
    return image;
}

QImage ratePicture()
{
    QImage image = canvas(580, 230);
    QPainter p{&image};
    antialias(p);
    // A stopwatch that has gone round once: one minute.
    const QPointF c{100, 125};
    p.setPen(QPen{Ink, 3});
    p.setBrush(QColor{245, 245, 240});
    p.drawEllipse(c, 80, 80);
    p.setBrush(Ink);
    p.drawRect(QRectF{c.x() - 10, c.y() - 100, 20, 16});
    for (int k = 0; k < 12; ++k) {
        p.save();
        p.translate(c);
        p.rotate(30 * k);
        p.setPen(QPen{Ink, k % 3 == 0 ? 3 : 1.5});
        p.drawLine(QPointF{0, -72}, QPointF{0, k % 3 == 0 ? -60.0 : -66.0});
        p.restore();
    }
    p.setPen(QPen{Accent, 4, Qt::SolidLine, Qt::RoundCap});
    p.drawLine(c, c + QPointF{0, -64});
    p.setPen(Ink);
    p.setFont(font(20, true));
    p.drawText(QRectF{c.x() - 50, c.y() + 12, 100, 30}, Qt::AlignCenter, QStringLiteral("1 хв"));

    // Single shots spaced out, bursts in groups.
    p.setFont(font(18, true));
    p.drawText(QRectF{210, 40, 360, 28}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("одиночним вогнем — ?"));
    for (int k = 0; k < 5; ++k)
        drawBullet(p, QRectF{215 + k * 70.0, 76, 36, 14});
    p.drawText(QRectF{210, 130, 360, 28}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("чергами — ?"));
    for (int burst = 0; burst < 3; ++burst)
        for (int k = 0; k < 3; ++k)
            drawBullet(p, QRectF{215 + burst * 120.0 + k * 32, 166, 26, 11});
    return image;
}

bool save(const QImage& image, const char* name)
{
    const QSize size = image.deviceIndependentSize().toSize();
    if (size.width() > MaxWidth || size.height() > MaxHeight) {
        std::fprintf(stderr, "questionpics: %s is %dx%d, more than %dx%d\n", name, size.width(), size.height(),
                     MaxWidth, MaxHeight);
        return false;
    }
    if (image.size() != size * density) {
        std::fprintf(stderr, "questionpics: %s is not drawn at density %d\n", name, density);
        return false;
    }
    const QString fileName = QString::fromLatin1(name);
    const QString path = runDir.filePath(density == 1 ? fileName : dpu::doubleDensityName(fileName));
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "questionpics: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text is drawn, which needs the font database of a GUI application; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: questionpics RUN_DIR\n");
        return 2;
    }
    runDir = QDir{QString::fromLocal8Bit(argv[1])};
    using dpu::Part;
    const auto drawAll = [] {
        return save(stagePicture(1, QSize{560, 240}), "q01_rifle.bmp") && save(caliberPicture(), "q02_caliber.bmp") &&
            save(partPicture(stagepics::drawMagazine, Part::Magazine, 170), "q03_magazine.bmp") &&
            save(rangePicture(), "q04_range.bmp") && save(velocityPicture(), "q05_velocity.bmp") &&
            save(ratePicture(), "q06_rate.bmp") &&
            save(partPicture([](QPainter& p, const QRectF& a) { stagepics::drawBoltCarrier(p, a, true); },
                             Part::BoltCarrier, 540),
                 "q07_carrier.bmp") &&
            save(partPicture(stagepics::drawReturnMechanism, Part::ReturnMechanism, 540), "q08_return.bmp") &&
            save(partPicture(stagepics::drawBolt, Part::Bolt, 400), "q09_bolt.bmp") &&
            save(partPicture(stagepics::drawReceiverCover, Part::ReceiverCover, 520), "q10_cover.bmp") &&
            save(stagePicture(5, QSize{560, 240}), "q11_order.bmp") &&
            save(stagePicture(2, QSize{560, 240}), "q12_safety.bmp");
    };
    bool ok = true;
    for (const int d : {1, 2}) {
        density = d;
        ok = ok && drawAll();
    }
    return ok ? 0 : 1;
}
