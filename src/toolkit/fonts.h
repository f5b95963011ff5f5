#pragma once
// The windows are laid out for "MS Sans Serif", which Linux does not have; it
// is mapped to an installed sans with Cyrillic of about the same metrics.

#include <QFont>

namespace tk {

// Registers the substitution; call once after the application object exists.
void installFontSubstitutes();

// "MS Sans Serif" at a pixel size.
QFont windowFont(int pixelSize, bool bold = false);

}  // namespace tk
