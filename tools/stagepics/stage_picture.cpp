#include "stage_picture.h"

#include <QPainter>

#include "core/stages.h"
#include "paint_kit.h"
#include "parts.h"
#include "rifle_body.h"

namespace stagepics {
namespace {

using dpu::Part;

QRectF onRifle(Part part)
{
    return drawingArea(dpu::disassemblyRect(static_cast<int>(part)));
}

QRectF loose(Part part)
{
    return drawingArea(dpu::assemblyRect(static_cast<int>(part)));
}

// A loose part that is smaller than the place it lies in is drawn at the
// scale it has on the rifle, not stretched to fill the place.
QSizeF fittedSize(Part part)
{
    return onRifle(part).size();
}

QRectF centred(const QSizeF& size, const QRectF& place)
{
    return QRectF{place.center() - QPointF{size.width() / 2, size.height() / 2}, size};
}

// The loose carrier with its piston rod in front of it, as long again as the
// carrier, at the bottom right of its place: the bolt, while it is still in,
// shows below the carrier's rear half.
QRectF looseCarrier()
{
    const QRectF place{loose(Part::BoltCarrier)};
    const QSizeF body{fittedSize(Part::BoltCarrier)};
    return QRectF{place.right() - 2 * body.width(), place.bottom() - body.height(), 2 * body.width(),
                  body.height()};
}

// The opened case lies in its place; its cap and the accessories below it, in
// free table space clear of every rectangle of the tables.
const QRectF CaseCapArea{707, 291.5, 7, 7};
const QRectF AccessoriesArea{592, 304, 134, 26};

}  // namespace

QImage drawStagePicture(int stage, int density)
{
    QImage image{dpu::StagePictureWidth * density, dpu::StagePictureHeight * density, QImage::Format_RGB32};
    // Drawn in the picture's own pixels whatever the density.
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing);

    // Part k is still on the rifle in stages 1..k.
    const auto on = [stage](Part part) { return stage <= static_cast<int>(part); };

    drawStockAndGrip(painter);
    if (on(Part::CleaningKitCase))
        drawCleaningKitCase(painter, onRifle(Part::CleaningKitCase));
    drawBarrel(painter);
    if (on(Part::CleaningRod))
        drawCleaningRod(painter, onRifle(Part::CleaningRod));
    drawLowerHandguard(painter);
    drawReceiver(painter);
    // The cover hides the carrier and the return mechanism; they are drawn
    // only once it is off.
    if (!on(Part::ReceiverCover)) {
        if (on(Part::BoltCarrier))
            drawBoltCarrier(painter, onRifle(Part::BoltCarrier), false);
        if (on(Part::ReturnMechanism))
            drawReturnMechanism(painter, onRifle(Part::ReturnMechanism));
    }
    if (on(Part::ReceiverCover))
        drawReceiverCover(painter, onRifle(Part::ReceiverCover));
    if (on(Part::GasTube))
        drawGasTube(painter, onRifle(Part::GasTube));
    drawRearSightAndSelector(painter);
    if (on(Part::Magazine))
        drawMagazine(painter, onRifle(Part::Magazine));

    // The parts taken off so far, laid out on the table.
    if (!on(Part::Magazine))
        drawMagazine(painter, loose(Part::Magazine));
    if (!on(Part::CleaningKitCase)) {
        drawOpenedCleaningKitCase(painter, loose(Part::CleaningKitCase), CaseCapArea);
        drawCleaningKitAccessories(painter, AccessoriesArea);
    }
    if (!on(Part::CleaningRod))
        drawCleaningRod(painter, centred(fittedSize(Part::CleaningRod), loose(Part::CleaningRod)));
    if (!on(Part::ReceiverCover))
        drawReceiverCover(painter, loose(Part::ReceiverCover));
    if (!on(Part::ReturnMechanism))
        drawReturnMechanism(painter, centred(fittedSize(Part::ReturnMechanism), loose(Part::ReturnMechanism)));
    if (!on(Part::BoltCarrier)) {
        // While the bolt is in the loose carrier its top reaches up under the
        // carrier, which is drawn over it the same as when it is empty.
        if (on(Part::Bolt))
            drawBolt(painter, onRifle(Part::Bolt).adjusted(0, -4, 0, 0));
        drawBoltCarrier(painter, looseCarrier(), true);
        if (!on(Part::Bolt))
            drawBolt(painter, loose(Part::Bolt));
    }
    if (!on(Part::GasTube))
        drawGasTube(painter, loose(Part::GasTube));

    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace stagepics
