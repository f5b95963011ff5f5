#include "part_pictures.h"

#include <QPainter>
#include <QRectF>
#include <QSize>

#include <array>
#include <cassert>
#include <functional>

#include "parts.h"
#include "rifle_body.h"

namespace partpics {
namespace {

using Draw = std::function<void(QPainter&, const QRectF&)>;

struct PartPicture {
    // Length over height of the drawing: long parts get the proportions they
    // have on the rifle instead of being swollen to the picture's height.
    // Zero fills the picture.
    double aspect;
    Draw draw;
};

const std::array<PartPicture, dpu::ExplorerPartCount>& table()
{
    using namespace stagepics;
    static const std::array<PartPicture, dpu::ExplorerPartCount> parts{{
        {0.0, drawCleaningRod},
        {0.0, drawCleaningKitCase},
        {0.0, drawBarrelWithReceiver},
        {0.0, drawMagazine},
        {0.0, drawBayonet},
        {4.0, drawBolt},
        {10.0, [](QPainter& p, const QRectF& a) { drawBoltCarrier(p, a, true); }},
        {12.0, drawReturnMechanism},
        {0.0, drawGasTube},
        {7.0, drawReceiverCover},
        {0.0, [](QPainter& p, const QRectF& a) { drawLowerHandguard(p, a); }},
    }};
    return parts;
}

const PartPicture& entry(int part)
{
    assert(part >= 1 && part <= dpu::ExplorerPartCount);
    return table()[static_cast<std::size_t>(part - 1)];
}

// The picture less a pixel and a half all round, so outlines and their
// anti-aliasing stay inside; narrowed
// to the part's proportions and centred when it has them.
QRectF drawingArea(const PartPicture& picture, QSize size)
{
    QRectF area{1.5, 1.5, size.width() - 3.0, size.height() - 3.0};
    if (picture.aspect > 0.0) {
        const double height{std::min(area.height(), area.width() / picture.aspect)};
        const double width{std::min(area.width(), height * picture.aspect)};
        area = QRectF{area.center().x() - width / 2, area.center().y() - height / 2, width, height};
    }
    return area;
}

}  // namespace

QString partPictureName(int part)
{
    return QStringLiteral("part%1.bmp").arg(part);
}

QImage drawPartPicture(int part, int density)
{
    const PartPicture& picture{entry(part)};
    // The size of the part's place in the explorer, which shows it unscaled.
    const QSize size{dpu::explorerPartPlace(part).size()};
    QImage image{size * density, QImage::Format_RGB32};
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing);
    picture.draw(painter, drawingArea(picture, size));
    painter.end();
    return image;
}

}  // namespace partpics
