// animpics OUT_DIR NAME...: draws the named animation pictures into OUT_DIR
// as 24-bit bitmaps.

#include "animation_pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The chart's labels need the font system, which needs a platform; the
    // build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app{argc, argv};
    if (argc < 3) {
        std::fprintf(stderr, "usage: animpics OUT_DIR NAME...\n");
        return 2;
    }
    const QDir outDir{QString::fromLocal8Bit(argv[1])};
    if (!outDir.exists() && !QDir{}.mkpath(outDir.path())) {
        std::fprintf(stderr, "animpics: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QString name{QString::fromLocal8Bit(argv[i])};
        const QImage image{animpics::drawByName(name)};
        if (image.isNull()) {
            std::fprintf(stderr, "animpics: no drawing called %s\n", argv[i]);
            return 2;
        }
        // RGB888 saves as a 24-bit bitmap.
        const QString path{outDir.filePath(name)};
        if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
            std::fprintf(stderr, "animpics: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
