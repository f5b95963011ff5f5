// partpics OUT_DIR: draws the parts explorer's eleven part pictures
// part1.bmp .. part11.bmp into OUT_DIR, and each at twice the density
// (part1@2x.bmp ..).

#include <QDir>
#include <QString>

#include <cstdio>

#include "palette.h"
#include "part_pictures.h"
#include "toolkit/picture_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: partpics OUT_DIR\n");
        return 2;
    }
    const QDir outDir{QString::fromLocal8Bit(argv[1])};
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "partpics: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int part = 1; part <= dpu::ExplorerPartCount; ++part) {
        for (const int density : {1, 2}) {
            const QImage drawn{partpics::drawPartPicture(part, density)};
            // RGB888 saves as a 24-bit bitmap, Indexed8 as a 256-colour one.
            const QImage stored{dpu::explorerPartInTrueColour(part) ? drawn.convertToFormat(QImage::Format_RGB888)
                                                                    : stagepics::toIndexed256(drawn)};
            const QString name{partpics::partPictureName(part)};
            const QString path{outDir.filePath(density == 1 ? name : dpu::doubleDensityName(name))};
            if (!stored.save(path, "BMP")) {
                std::fprintf(stderr, "partpics: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
