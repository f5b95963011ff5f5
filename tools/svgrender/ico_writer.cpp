#include "ico_writer.h"

#include <QtEndian>

#include <climits>

namespace dpu {

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Bitmap rows are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

int nearestVgaIndex(QRgb rgb)
{
    int best{0};
    int bestDistance{INT_MAX};
    for (int i{0}; i < int(kVgaPalette.size()); ++i) {
        const int dr{qRed(rgb) - qRed(kVgaPalette[i])};
        const int dg{qGreen(rgb) - qGreen(kVgaPalette[i])};
        const int db{qBlue(rgb) - qBlue(kVgaPalette[i])};
        const int distance{dr * dr + dg * dg + db * db};
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QByteArray encodeIco16(const QImage &image)
{
    const int width{image.width()};
    const int height{image.height()};
    if (image.isNull() || width > 256 || height > 256)
        return {};
    const QImage pixels{image.convertToFormat(QImage::Format_ARGB32)};

    const int xorStride{rowBytes(width, 4)};
    const int andStride{rowBytes(width, 1)};
    const quint32 headerSize{40};
    const quint32 paletteSize{16 * 4};
    const quint32 bitsSize(xorStride * height + andStride * height);
    const quint32 imageSize{headerSize + paletteSize + bitsSize};
    const quint32 imageOffset{6 + 16};

    QByteArray out;
    out.reserve(int(imageOffset + imageSize));

    // ICONDIR
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, 1); // one image
    // ICONDIRENTRY; a size of 256 is stored as 0
    out.append(char(width & 0xff));
    out.append(char(height & 0xff));
    out.append(char(16)); // colours
    out.append(char(0));
    put16(out, 1); // planes
    put16(out, 4); // bits per pixel
    put32(out, imageSize);
    put32(out, imageOffset);

    // BITMAPINFOHEADER: the height counts the colour bits and the mask together.
    put32(out, headerSize);
    put32(out, quint32(width));
    put32(out, quint32(height * 2));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0); // BI_RGB
    put32(out, bitsSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);

    for (QRgb colour : kVgaPalette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append(char(0));
    }

    // Both bitmaps run from the bottom row up. Transparent pixels get colour 0
    // (black) so that AND-then-XOR leaves the screen untouched.
    QByteArray colourBits(xorStride * height, '\0');
    QByteArray maskBits(andStride * height, '\0');
    for (int y{0}; y < height; ++y) {
        const auto *line{reinterpret_cast<const QRgb *>(pixels.constScanLine(y))};
        const int row{height - 1 - y};
        for (int x{0}; x < width; ++x) {
            if (qAlpha(line[x]) < 128) {
                maskBits[row * andStride + x / 8] |= char(0x80 >> (x % 8));
                continue;
            }
            const int index{nearestVgaIndex(line[x])};
            colourBits[row * xorStride + x / 2] |= char(x % 2 == 0 ? index << 4 : index);
        }
    }
    out.append(colourBits);
    out.append(maskBits);
    return out;
}

} // namespace dpu
