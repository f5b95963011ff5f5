#pragma once
// 256-colour pictures from true-colour drawings: a palette cut to the
// drawing's own colours (median cut), so gradients keep their steps and the
// white background stays exactly white.

#include <QImage>

namespace partpics {

// An 8-bit indexed copy of `image` with at most 256 colours; pure white, when
// the picture has it, is kept exact.
QImage toIndexed8(const QImage& image);

}  // namespace partpics
