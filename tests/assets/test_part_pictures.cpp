// The part pictures of the course's parts explorer: the window lays them out
// by their sizes, so each must have exactly its size, and show its part.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>

namespace {

const QString StoredDir{QStringLiteral(DPU_STORED_DIR)};

struct Expected {
    int part;
    int width;
    int height;
    int bitsPerPixel;
};

bool isBackground(QRgb pixel)
{
    return qRed(pixel) >= 235 && qGreen(pixel) >= 235 && qBlue(pixel) >= 235;
}

class PartPicture : public ::testing::TestWithParam<Expected> {};

TEST_P(PartPicture, HasItsSizeAndFormatAndShowsItsPart)
{
    const Expected e{GetParam()};
    const QString path{StoredDir + QStringLiteral("/course/part%1.bmp").arg(e.part)};
    QFile file{path};
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray header{file.read(30)};
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray{"BM"});
    EXPECT_EQ(static_cast<unsigned char>(header[28]), e.bitsPerPixel);

    const QImage image{path};
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), e.width);
    EXPECT_EQ(image.height(), e.height);

    // On the window's own white (not a near-white of the palette), with the
    // part drawn across the picture: a drawing shrunk into a corner, cut at
    // the edge or lost to a bad palette shows here.
    for (const QPoint corner : {QPoint{0, 0}, QPoint{e.width - 1, 0}, QPoint{0, e.height - 1},
                                QPoint{e.width - 1, e.height - 1}})
        EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255));
    QRect extent;
    int drawn{0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isBackground(image.pixel(x, y))) {
                ++drawn;
                extent |= QRect{x, y, 1, 1};
            }
        }
    }
    EXPECT_GE(extent.width(), e.width * 9 / 10);
    EXPECT_GE(extent.height(), e.height / 2);
    EXPECT_GE(static_cast<double>(drawn) / (e.width * e.height), 0.2);
}

// Parts 1-10 have 256 colours, part 11 (the lower handguard) true colour.
INSTANTIATE_TEST_SUITE_P(Explorer, PartPicture,
                         ::testing::Values(Expected{1, 190, 11, 8}, Expected{2, 51, 12, 8}, Expected{3, 634, 120, 8},
                                           Expected{4, 90, 100, 8}, Expected{5, 191, 28, 8}, Expected{6, 63, 18, 8},
                                           Expected{7, 225, 36, 8}, Expected{8, 192, 18, 8},
                                           Expected{9, 135, 23, 8}, Expected{10, 178, 30, 8},
                                           Expected{11, 141, 34, 24}),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return "part" + std::to_string(info.param.part);
                         });

}  // namespace
