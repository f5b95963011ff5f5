#pragma once
// The pictures of the principle-of-operation animation, drawn with QPainter
// in their own pixels; density 2 gives each of them two device pixels a
// side, for high-density screens.
// The barrel section, the rod and the bullet are drawn to the window rows of
// core/gun_animation.h: the bullet's ground continues the bore, the rod's the
// gas tube.

#include <QImage>
#include <QString>

namespace animpics {

// Side section of the front of the barrel group, 324 x 100: wooden handguard
// at the left, the bore and the gas tube as light-blue bands joined by the
// slanting gas block, the front sight at the right, the muzzle at the right edge.
QImage drawBarrel(int density = 1);
// The piston rod, 162 x 12: a black bar with a notched piston head at the
// right, on the gas tube's light blue.
QImage drawPistonRod(int density = 1);
// The bullet pointing right, 34 x 13, on the given ground.
QImage drawBullet(const QColor& ground, int density = 1);
// Gas pressure and bullet velocity along the bore, 287 x 260, with Ukrainian
// labels and the bore with the bullet at its start and at the muzzle.
QImage drawChart(int density = 1);

// The picture a file name stands for, at double density for the name with
// "@2x" before its extension; a null image for an unknown name.
QImage drawByName(const QString& name);

}  // namespace animpics
