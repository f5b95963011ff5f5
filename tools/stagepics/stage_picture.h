#pragma once
// One stage picture: the rifle with the parts still on it and the parts taken
// off so far lying loose.

#include <QImage>

namespace stagepics {

// Stage 1..9; stage 1 is the assembled rifle, stage 9 has every part off.
QImage drawStagePicture(int stage);

}  // namespace stagepics
