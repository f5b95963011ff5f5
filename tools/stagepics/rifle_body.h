#pragma once
// The rifle's pieces that never come off in the incomplete disassembly. They
// sit around the part rectangles of the stage table and keep clear of the
// rectangles where loose parts lie.

#include <QPainter>
#include <QRectF>

namespace stagepics {

// Behind everything else: butt stock (with the case's cavity) and grip.
void drawStockAndGrip(QPainter& painter);
// Barrel with muzzle brake, front sight and gas block.
void drawBarrel(QPainter& painter);
void drawLowerHandguard(QPainter& painter);
// Receiver side wall, trunnions, trigger guard and magazine catch.
void drawReceiver(QPainter& painter);
// In front of the cover and the gas tube: rear sight and selector lever.
void drawRearSightAndSelector(QPainter& painter);

// The barrel with the receiver, sights, trigger, pistol grip and stock as
// one loose piece (the lower handguard, the gas tube and the cover off), the
// same drawing as on the rifle, scaled to fit the area and centred in it.
void drawBarrelWithReceiver(QPainter& painter, const QRectF& area);

}  // namespace stagepics
