#pragma once
// The study course's three large pictures, drawn in true colour.

#include <QImage>

namespace coursepics {

// 800 x 230: the rifle with bayonet and sling, the letters АК.
QImage drawRiflePicture();
// 685 x 510: eleven foreign variants under their countries' names.
QImage drawVariantsPicture();
// 420 x 520: magazine pouch with the case, oil bottle and sling, named.
QImage drawAccessoriesPicture();

}  // namespace coursepics
