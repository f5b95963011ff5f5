// coursepics OUT_DIR: draws the study course's pictures rifle.bmp (256
// colours), variants.bmp (true colour) and accessories.bmp (256 colours), and
// each at twice the density (rifle@2x.bmp ..).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

#include "course_pictures.h"
#include "palette.h"
#include "toolkit/picture_file.h"

namespace {

// The offscreen platform complains about a missing runtime folder, which
// means nothing here and would only clutter the build log.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(u"QStandardPaths:"))
        return;
    std::fprintf(stderr, "coursepics: %s\n", qPrintable(message));
}

// Indexed8 saves as an 8-bit bitmap, RGB888 as a 24-bit one.
bool save(const QImage& drawn, const dpu::CoursePictureFile& picture, const QDir& dir, int density)
{
    const QImage image{picture.indexed ? stagepics::toIndexed256(drawn)
                                       : drawn.convertToFormat(QImage::Format_RGB888)};
    const QString fileName{QString::fromLatin1(picture.name)};
    const QString path{dir.filePath(density == 1 ? fileName : dpu::doubleDensityName(fileName))};
    if (image.save(path, "BMP"))
        return true;
    std::fprintf(stderr, "coursepics: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // The names on the pictures need the font system, which needs a
    // platform; the build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app{argc, argv};
    if (argc != 2) {
        std::fprintf(stderr, "usage: coursepics OUT_DIR\n");
        return 2;
    }
    const QDir dir{QString::fromLocal8Bit(argv[1])};
    if (!QDir{}.mkpath(dir.path())) {
        std::fprintf(stderr, "coursepics: cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok{true};
    for (const int d : {1, 2}) {
        ok = ok && save(coursepics::drawRiflePicture(d), dpu::RiflePicture, dir, d)
             && save(coursepics::drawVariantsPicture(d), dpu::VariantsPicture, dir, d)
             && save(coursepics::drawAccessoriesPicture(d), dpu::AccessoriesPicture, dir, d);
    }
    return ok ? 0 : 1;
}
