// stagepics RUN_DIR: draws the nine stage pictures r1.bmp .. r9.bmp of the
// rifle's incomplete disassembly into the run folder, and each again at twice
// the density (r1@2x.bmp ..) for high-density screens.

#include <QDir>
#include <QString>

#include <cstdio>

#include "core/stages.h"
#include "toolkit/picture_file.h"
#include "stage_picture.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagepics RUN_DIR\n");
        return 2;
    }
    const QDir runDir{QString::fromLocal8Bit(argv[1])};
    for (int stage = 1; stage <= dpu::StageCount; ++stage) {
        const std::string_view stageName{dpu::stagePicture(stage)};
        const QString name{QString::fromLatin1(stageName.data(), static_cast<qsizetype>(stageName.size()))};
        for (const int density : {1, 2}) {
            const QString path{runDir.filePath(density == 1 ? name : dpu::doubleDensityName(name))};
            // RGB888 saves as a 24-bit bitmap, the format the program expects.
            if (!stagepics::drawStagePicture(stage, density).save(path, "BMP")) {
                std::fprintf(stderr, "stagepics: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
