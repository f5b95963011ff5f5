#include "toolkit/question_picture_look.h"

#include "toolkit/picture_file.h"

#include <QDir>

namespace dpu {

PictureLook lookQuestionPicture(const QString& name, const QString& folder)
{
    const PictureFile picture = readPictureFile(name, folder);
    switch (picture.fault) {
    case PictureFault::None:
        return {QString(), picture.image.size()};
    case PictureFault::UnknownExtension:
        return {QStringLiteral("«%1»: програма не відкриває малюнки з розширенням «.%2» (лише .bmp, .jpg, .jpeg)")
                    .arg(name, picture.extension),
                {}};
    case PictureFault::Missing:
        return {QStringLiteral("«%1»: немає такого файлу в %2").arg(name, QDir::toNativeSeparators(folder)), {}};
    case PictureFault::NotAFile:
        return {QStringLiteral("«%1»: у %2 це не звичайний файл, а тека, канал чи пристрій")
                    .arg(name, QDir::toNativeSeparators(folder)),
                {}};
    case PictureFault::TooManyScans:
        return {QStringLiteral("«%1»: JPEG із %2 проходів (scans), а програма відкриває до %3; "
                               "вона покаже помилку «%4.»")
                    .arg(name, QString::number(picture.scans), QString::number(MaxJpegScans),
                         QString::fromStdString(picture.message)),
                {}};
    case PictureFault::TooLarge:
        return {QStringLiteral("«%1»: %2 x %3 пікселів, а програма відкриває до %4 пікселів на бік і до %5 усього; "
                               "вона покаже помилку «%6.»")
                    .arg(name, QString::number(picture.claimedSize.width()),
                         QString::number(picture.claimedSize.height()), QString::number(MaxPictureSide),
                         QString::number(MaxPicturePixels), QString::fromStdString(picture.message)),
                {}};
    case PictureFault::NotValid:
        break;
    }
    return {QStringLiteral("«%1»: не вдається прочитати малюнок: %2").arg(name, picture.decoderError), {}};
}

}  // namespace dpu
