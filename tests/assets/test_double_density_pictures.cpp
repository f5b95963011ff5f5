// Every picture the program shows, from its folder or from inside it, has a
// double-density version beside it for high-density screens: of the same
// kind and depth, exactly twice the size, and the same drawing, so that the
// windows can show it in place of the named one without moving anything.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cmath>

#include "toolkit/picture_file.h"

namespace {

// The pictures at single density in a folder: every .bmp and .jpg but the
// double-density ones.
QStringList namedPictures(const QDir& dir)
{
    QStringList names;
    for (const QString& name : dir.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}, QDir::Files))
        if (!name.contains(u'@'))
            names << name;
    return names;
}

int bitmapDepth(const QString& path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(30) : QByteArray();
    return head.size() == 30 ? qFromLittleEndian<quint16>(head.constData() + 28) : 0;
}

TEST(DoubleDensityPictures, LieBesideEveryPictureAtTwiceItsSize)
{
    const QString stored{QStringLiteral(DPU_STORED_DIR)};
    // Stage, question, caliber and bullet pictures; background and emblem;
    // the study course's pictures.
    const std::pair<QString, qsizetype> folders[] = {
        {QStringLiteral(DPU_RUN_DIR), 9 + 12 + 2 + 2}, {stored, 2}, {stored + QStringLiteral("/course"), 3 + 4 + 11}};
    for (const auto& [path, count] : folders) {
        const QDir dir(path);
        const QStringList names = namedPictures(dir);
        EXPECT_EQ(names.size(), count) << path.toStdString();
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const dpu::PictureFile single = dpu::readPictureFile(name, dir.path());
            ASSERT_EQ(single.fault, dpu::PictureFault::None);
            const QString sharpName = dpu::doubleDensityName(name);
            const dpu::PictureFile sharp = dpu::readPictureFile(sharpName, dir.path());
            ASSERT_EQ(sharp.fault, dpu::PictureFault::None);
            EXPECT_EQ(sharp.image.size(), single.image.size() * 2);
            if (name.endsWith(u".bmp")) {
                EXPECT_EQ(bitmapDepth(dir.filePath(sharpName)), bitmapDepth(dir.filePath(name)));
            }

            // Brought down to single density it is the same drawing: edges,
            // lettering and hatching, drawn finer, differ a little (a drawing
            // out of place differs by 35 and more).
            const QImage a = single.image.convertToFormat(QImage::Format_RGB32);
            const QImage b = sharp.image.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
            double difference = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                                  + std::abs(qBlue(p) - qBlue(q));
                }
            const double mean = difference / (3.0 * a.width() * a.height());
            EXPECT_LT(mean, 20.0) << "mean difference per channel";
        }
    }
}

}  // namespace
