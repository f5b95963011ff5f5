/*
 * Builds fonts of one family, with fallbacks Qt tries in order when it is missing.
 */
#include "toolkit/fonts.h"

#include <QStringList>

namespace tk {

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Arial")});
}

QFont windowFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // Pixels keep the size independent of the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace tk
