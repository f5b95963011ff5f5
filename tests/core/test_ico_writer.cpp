// The 16-colour icon writer of tools/svgrender, checked by reading its output
// back with Qt's own ICO reader.

// The tool is an executable, not a library, so its writer is compiled in here.
#include "../../tools/svgrender/ico_writer.cpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

QImage readIco(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader{&buffer, "ico"};
    return reader.read();
}

} // namespace

TEST(IcoWriter, MapsColoursToTheNearestVgaEntry)
{
    const struct {
        QRgb colour;
        int index;
    } cases[]{
        {qRgb(0, 0, 0), 0},       {qRgb(255, 255, 255), 15}, {qRgb(240, 230, 20), 11},
        {qRgb(10, 20, 140), 4},   {qRgb(30, 40, 230), 12},   {qRgb(200, 195, 190), 7},
        {qRgb(120, 125, 130), 8}, {qRgb(150, 10, 0), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dpu::nearestVgaIndex(c.colour), c.index) << std::hex << c.colour;
}

TEST(IcoWriter, HeadersDescribeOneSixteenColourImage)
{
    QImage image{32, 32, QImage::Format_ARGB32};
    image.fill(Qt::blue);
    const QByteArray ico{dpu::encodeIco16(image)};

    // directory, entry, bitmap header, palette, 4-bit colours, 1-bit mask
    ASSERT_EQ(ico.size(), 6 + 16 + 40 + 64 + 32 * 16 + 32 * 4);
    EXPECT_EQ(le16(ico, 2), 1);         // icon
    EXPECT_EQ(le16(ico, 4), 1);         // one image
    EXPECT_EQ(quint8(ico[8]), 16);      // colours
    EXPECT_EQ(le16(ico, 12), 4);        // bits per pixel
    EXPECT_EQ(le32(ico, 14), quint32(ico.size() - 22));
    EXPECT_EQ(le32(ico, 18), 22u);
    EXPECT_EQ(le32(ico, 22 + 8), 64u);  // colour bits and mask stacked
    EXPECT_EQ(le16(ico, 22 + 14), 4);
}

TEST(IcoWriter, ReadsBackWithColoursOrientationAndMask)
{
    // Odd width pads every row; distinct corners catch flipped rows, swapped
    // nibbles and a mask taken from the wrong pixels.
    QImage image{7, 5, QImage::Format_ARGB32};
    image.fill(qRgb(250, 250, 250));
    image.setPixel(0, 0, qRgb(250, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 120));
    image.setPixel(6, 4, qRgb(0, 250, 0));
    image.setPixel(5, 4, qRgba(0, 0, 0, 0));
    image.setPixel(3, 2, qRgba(255, 255, 0, 127));
    image.setPixel(4, 2, qRgba(255, 255, 0, 128)); // just opaque enough

    const QImage back{readIco(dpu::encodeIco16(image)).convertToFormat(QImage::Format_ARGB32)};
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(1, 0), qRgb(0, 0, 128));
    EXPECT_EQ(back.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(6, 4), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(back.pixel(5, 4)), 0);
    EXPECT_EQ(qAlpha(back.pixel(3, 2)), 0);
    EXPECT_EQ(back.pixel(4, 2), qRgb(255, 255, 0));
}

TEST(IcoWriter, RefusesWhatAnIconCannotHold)
{
    EXPECT_TRUE(dpu::encodeIco16(QImage{}).isEmpty());
    EXPECT_TRUE(dpu::encodeIco16(QImage{257, 16, QImage::Format_ARGB32}).isEmpty());
    EXPECT_FALSE(dpu::encodeIco16(QImage{256, 256, QImage::Format_ARGB32}).isEmpty());
}
