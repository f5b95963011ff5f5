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

// Free table space in the lower right, clear of every rectangle of the tables.
const QRectF AccessoriesArea{472, 296, 258, 68};

}  // namespace

QImage drawStagePicture(int stage)
{
    QImage image{dpu::StagePictureWidth, dpu::StagePictureHeight, QImage::Format_RGB32};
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
        drawCleaningKitCase(painter, loose(Part::CleaningKitCase));
        drawCleaningKitAccessories(painter, AccessoriesArea);
    }
    if (!on(Part::CleaningRod))
        drawCleaningRod(painter, loose(Part::CleaningRod));
    if (!on(Part::ReceiverCover))
        drawReceiverCover(painter, loose(Part::ReceiverCover));
    if (!on(Part::ReturnMechanism))
        drawReturnMechanism(painter, loose(Part::ReturnMechanism));
    if (!on(Part::BoltCarrier)) {
        // While the bolt is in the loose carrier its top reaches up under the
        // carrier, which is drawn over it the same as when it is empty.
        if (on(Part::Bolt))
            drawBolt(painter, onRifle(Part::Bolt).adjusted(0, -4, 0, 0));
        drawBoltCarrier(painter, loose(Part::BoltCarrier), true);
        if (!on(Part::Bolt))
            drawBolt(painter, loose(Part::Bolt));
    }
    if (!on(Part::GasTube))
        drawGasTube(painter, loose(Part::GasTube));

    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace stagepics
