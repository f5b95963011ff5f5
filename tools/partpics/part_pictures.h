#pragma once
// The eleven part pictures of the course's parts explorer, numbered as the
// explorer numbers them. Each is drawn on white at the size of its place in
// the explorer (core/explorer_parts.h).

#include "core/explorer_parts.h"

#include <QImage>
#include <QString>

namespace partpics {

// Part n (1..dpu::ExplorerPartCount): its file name "partN.bmp".
QString partPictureName(int part);

// Part n drawn in true colour at its picture's size; at density 2 with two
// pixels to each of the picture's, for high-density screens.
QImage drawPartPicture(int part, int density = 1);

}  // namespace partpics
