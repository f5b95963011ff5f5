#pragma once
// One stage picture: the rifle with the parts still on it and the parts taken
// off so far lying loose.

#include <QImage>

namespace stagepics {

// Stage 1..9; stage 1 is the assembled rifle, stage 9 has every part off.
// density 2 draws the same picture with two pixels to each of its pixels,
// for screens of that density.
QImage drawStagePicture(int stage, int density = 1);

}  // namespace stagepics
