#pragma once
// 256-colour pictures: the drawing is made in true colour and then reduced to
// a palette chosen for that picture, so the wood, steel and cloth shades keep
// their gradients.

#include <QImage>

namespace stagepics {

// An 8-bit indexed copy of the image with at most 256 colours picked by median
// cut; pure white and black are always among them.
QImage toIndexed256(const QImage& image);

}  // namespace stagepics
