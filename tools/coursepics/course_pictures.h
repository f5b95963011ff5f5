#pragma once
// The study course's three large pictures, drawn in true colour. Each is
// drawn in its own pixels; density 2 gives two device pixels to each, for
// high-density screens. Their sizes, names and colours are the ones the
// course windows read (core/course_picture_files.h).

#include "core/course_picture_files.h"

#include <QImage>

namespace coursepics {

// dpu::RiflePicture: the rifle with bayonet and sling, the letters АК.
QImage drawRiflePicture(int density = 1);
// dpu::VariantsPicture: eleven foreign variants under their countries' names.
QImage drawVariantsPicture(int density = 1);
// dpu::AccessoriesPicture: magazine pouch with the case, oil bottle and sling, named.
QImage drawAccessoriesPicture(int density = 1);

}  // namespace coursepics
