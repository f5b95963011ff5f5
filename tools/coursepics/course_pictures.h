#pragma once
// The study course's three large pictures, drawn in true colour. Each is
// drawn in its own pixels; density 2 gives two device pixels to each, for
// high-density screens.

#include <QImage>

namespace coursepics {

// 800 x 230: the rifle with bayonet and sling, the letters АК.
QImage drawRiflePicture(int density = 1);
// 685 x 510: eleven foreign variants under their countries' names.
QImage drawVariantsPicture(int density = 1);
// 420 x 520: magazine pouch with the case, oil bottle and sling, named.
QImage drawAccessoriesPicture(int density = 1);

}  // namespace coursepics
