// The study course's large pictures: the windows are laid out for exactly
// the sizes of core/course_picture_files.h, and the files keep the colours
// it gives them (two of them 256).

#include "core/course_picture_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QString>
#include <QtEndian>

#include <string>

namespace {

struct Expected {
    const char* file;
    int width;
    int height;
    int bitsPerPixel;
};

Expected expectedOf(const dpu::CoursePictureFile& picture)
{
    return {picture.name, picture.size.width(), picture.size.height(), picture.indexed ? 8 : 24};
}

QString picturePath(const char* file)
{
    return QString::fromStdString(std::string{DPU_STORED_DIR} + "/course/" + file);
}

bool isBackground(QRgb pixel)
{
    return qRed(pixel) >= 240 && qGreen(pixel) >= 240 && qBlue(pixel) >= 240;
}

class CoursePicture : public testing::TestWithParam<dpu::CoursePictureFile> {};

TEST_P(CoursePicture, IsAnUncompressedBitmapOfItsSizeAndDepth)
{
    const Expected e{expectedOf(GetParam())};
    QFile file{picturePath(e.file)};
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const QByteArray head{file.read(54)};
    ASSERT_EQ(head.size(), 54);
    EXPECT_EQ(head.left(2), QByteArray("BM"));
    const auto* bytes{reinterpret_cast<const uchar*>(head.constData())};
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes + 18), e.width);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes + 22), e.height) << "bottom-up rows, as every viewer reads them";
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 28), e.bitsPerPixel);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes + 30), 0u) << "no compression";
}

TEST_P(CoursePicture, ShowsADrawingOnALightGround)
{
    const Expected e{expectedOf(GetParam())};
    const QImage image{picturePath(e.file)};
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(e.width, e.height));

    QSet<QRgb> colours;
    qint64 drawn{0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel{image.pixel(x, y)};
            colours.insert(pixel);
            drawn += isBackground(pixel) ? 0 : 1;
        }
    }
    const double share{double(drawn) / (double(image.width()) * image.height())};
    // Shaded wood, steel and cloth need many shades; a flat or empty picture
    // has few, and the windows are white, so most corners stay light.
    EXPECT_GT(colours.size(), 64) << e.file;
    EXPECT_GT(share, 0.10) << e.file;
    EXPECT_LT(share, 0.70) << e.file;
    for (QPoint corner : {QPoint{0, 0}, QPoint{e.width - 1, 0}, QPoint{0, e.height - 1}})
        EXPECT_TRUE(isBackground(image.pixel(corner))) << e.file << " corner " << corner.x() << "," << corner.y();
}

INSTANTIATE_TEST_SUITE_P(Course, CoursePicture, testing::ValuesIn(dpu::CoursePictureFiles),
                         [](const testing::TestParamInfo<dpu::CoursePictureFile>& info) {
                             std::string name{info.param.name};
                             return name.substr(0, name.find('.'));
                         });

TEST(CourseRiflePicture, KeepsClearOfTheStripOutsideTheWindow)
{
    // The first window places the picture so that its right 16 pixels fall
    // outside the client area: nothing may be drawn there.
    const QImage image{picturePath(dpu::RiflePicture.name)};
    ASSERT_FALSE(image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() - 16; x < image.width(); ++x)
            ASSERT_TRUE(isBackground(image.pixel(x, y))) << "drawn at " << x << "," << y;
    }
}

}  // namespace
