// stagepics RUN_DIR: draws the nine stage pictures r1.bmp .. r9.bmp of the
// rifle's incomplete disassembly into the run folder.

#include <QDir>
#include <QString>

#include <cstdio>

#include "core/stages.h"
#include "stage_picture.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagepics RUN_DIR\n");
        return 2;
    }
    const QDir runDir{QString::fromLocal8Bit(argv[1])};
    for (int stage = 1; stage <= dpu::StageCount; ++stage) {
        const std::string_view name{dpu::stagePicture(stage)};
        const QString path{runDir.filePath(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())))};
        // RGB888 saves as a 24-bit bitmap, the format the program expects.
        if (!stagepics::drawStagePicture(stage).save(path, "BMP")) {
            std::fprintf(stderr, "stagepics: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
