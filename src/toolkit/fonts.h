#pragma once
// The windows are laid out for "MS Sans Serif", which Linux does not have; it
// is mapped to an installed sans with Cyrillic of about the same metrics.

#include <QColor>
#include <QFont>

namespace tk {

// Registers the substitution; call once after the application object exists.
void installFontSubstitutes();

// "MS Sans Serif" at a pixel size.
QFont windowFont(int pixelSize, bool bold = false);

// The colours the windows name.
inline const QColor clNavy{0x00, 0x00, 0x80};
inline const QColor clBlue{0x00, 0x00, 0xFF};
inline const QColor clRed{0xFF, 0x00, 0x00};
inline const QColor clBlack{0x00, 0x00, 0x00};
inline const QColor clWhite{0xFF, 0xFF, 0xFF};

}  // namespace tk
