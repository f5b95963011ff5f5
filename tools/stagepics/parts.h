#pragma once
// The rifle's parts, one function each: the eight that come off in the
// incomplete disassembly, then the cleaning kit, the bayonet and the lower
// handguard. Every function draws its part, muzzle end to the left, to fill the
// rectangle it is given, so the same drawing serves the part on the rifle,
// lying loose and in the course's parts explorer.

#include <QPainter>
#include <QRectF>

namespace stagepics {

void drawMagazine(QPainter& painter, const QRectF& area);
void drawCleaningKitCase(QPainter& painter, const QRectF& area);
void drawCleaningRod(QPainter& painter, const QRectF& area);
void drawReceiverCover(QPainter& painter, const QRectF& area);
void drawReturnMechanism(QPainter& painter, const QRectF& area);
// On the rifle the piston rod is inside the gas tube, so only the carrier's
// body is drawn; loose, the piston rod takes the front half of the area.
void drawBoltCarrier(QPainter& painter, const QRectF& area, bool withPistonRod);
void drawBolt(QPainter& painter, const QRectF& area);
void drawGasTube(QPainter& painter, const QRectF& area);

// The case taken out and opened: its tube in `body`, the cap in `cap`.
void drawOpenedCleaningKitCase(QPainter& painter, const QRectF& body, const QRectF& cap);
// The cleaning kit's contents laid out on the table once the case is out:
// brush, wiper, screwdriver and drift in two rows. They fit inside the case,
// so the area should be little more than two and a half case lengths wide.
void drawCleaningKitAccessories(QPainter& painter, const QRectF& area);

// Parts that never come off in the incomplete disassembly, drawn loose for
// the course's parts explorer.
void drawBayonet(QPainter& painter, const QRectF& area);
void drawLowerHandguard(QPainter& painter, const QRectF& area);

}  // namespace stagepics
