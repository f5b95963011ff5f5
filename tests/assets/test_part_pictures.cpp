// The part pictures of the course's parts explorer: the window lays them out
// at the places of core/explorer_parts.h, so each must have exactly its
// place's size and its stored depth, and show its part.

#include "core/explorer_parts.h"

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

Expected expectedOf(int part)
{
    const QRect place{dpu::explorerPartPlace(part)};
    return {part, place.width(), place.height(), dpu::explorerPartInTrueColour(part) ? 24 : 8};
}

bool isBackground(QRgb pixel)
{
    return qRed(pixel) >= 235 && qGreen(pixel) >= 235 && qBlue(pixel) >= 235;
}

class PartPicture : public ::testing::TestWithParam<int> {};

TEST_P(PartPicture, HasItsSizeAndFormatAndShowsItsPart)
{
    const Expected e{expectedOf(GetParam())};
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

INSTANTIATE_TEST_SUITE_P(Explorer, PartPicture, ::testing::Range(1, dpu::ExplorerPartCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "part" + std::to_string(info.param); });

}  // namespace
