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
    QSize size;
    // Length over height of the drawing: long parts get the proportions they
    // have on the rifle instead of being swollen to the picture's height.
    // Zero fills the picture.
    double aspect;
    Draw draw;
};

const std::array<PartPicture, PartPictureCount>& table()
{
    using namespace stagepics;
    static const std::array<PartPicture, PartPictureCount> parts{{
        {{190, 11}, 0.0, drawCleaningRod},
        {{51, 12}, 0.0, drawCleaningKitCase},
        {{634, 120}, 0.0, drawBarrelWithReceiver},
        {{90, 100}, 0.0, drawMagazine},
        {{191, 28}, 0.0, drawBayonet},
        {{63, 18}, 4.0, drawBolt},
        {{225, 36}, 10.0, [](QPainter& p, const QRectF& a) { drawBoltCarrier(p, a, true); }},
        {{192, 18}, 12.0, drawReturnMechanism},
        {{135, 23}, 0.0, drawGasTube},
        {{178, 30}, 7.0, drawReceiverCover},
        {{141, 34}, 0.0, [](QPainter& p, const QRectF& a) { drawLowerHandguard(p, a); }},
    }};
    return parts;
}

const PartPicture& entry(int part)
{
    assert(part >= 1 && part <= PartPictureCount);
    return table()[static_cast<std::size_t>(part - 1)];
}

// The picture less a pixel and a half all round, so outlines and their
// anti-aliasing stay inside; narrowed
// to the part's proportions and centred when it has them.
QRectF drawingArea(const PartPicture& picture)
{
    QRectF area{1.5, 1.5, picture.size.width() - 3.0, picture.size.height() - 3.0};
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
    QImage image{picture.size * density, QImage::Format_RGB32};
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing);
    picture.draw(painter, drawingArea(picture));
    painter.end();
    return image;
}

bool storedInTrueColour(int part)
{
    return part == PartPictureCount;
}

}  // namespace partpics
