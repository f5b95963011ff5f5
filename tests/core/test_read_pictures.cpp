// A picture file as the program reads it: a file that ends before its pixels
// do, or whose compressed data the decoder finds damaged, is refused rather
// than shown with whatever the memory held (or the decoder's grey); a JPEG of
// more scans than any encoder writes is refused before it is decoded; and the
// double-density picture beside a file is taken only when it passes the same
// checks and is exactly twice the size.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include "toolkit/picture_file.h"

namespace {

// A picture with detail everywhere, so its compressed data fills the file.
QImage noisy(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, random.bounded(256), y * 255 / height));
    return image.convertToFormat(format);
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

template <class T>
void put(QByteArray& bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// An 8-bit run-length bitmap: palette colour 0 green, 1 red; the runs given.
QByteArray runLengthBitmap(int width, int height, const QByteArray& runs, quint32 statedSize)
{
    const int offset = 14 + 40 + 2 * 4;
    QByteArray bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put<quint32>(bytes, 2, static_cast<quint32>(offset + runs.size()));
    put<quint32>(bytes, 10, offset);
    put<quint32>(bytes, 14, 40);
    put<qint32>(bytes, 18, width);
    put<qint32>(bytes, 22, height);
    put<quint16>(bytes, 26, 1);
    put<quint16>(bytes, 28, 8);
    put<quint32>(bytes, 30, 1);
    put<quint32>(bytes, 34, statedSize);
    put<quint32>(bytes, 46, 2);
    put<quint32>(bytes, 54, 0x0000FF00);  // colour 0: green (BGRx)
    put<quint32>(bytes, 58, 0x00FF0000);  // colour 1: red
    return bytes + runs;
}

// Copies of the last scan of a JPEG before its end marker.
QByteArray withScansRepeated(const QByteArray& jpeg, int copies)
{
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    EXPECT_GT(lastScan, 0);
    EXPECT_GT(end, lastScan);
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray out = jpeg.left(end);
    for (int i = 0; i < copies; ++i)
        out += scan;
    return out + jpeg.mid(end);
}

// A scan marker cannot appear inside coded data (a coded FF is followed by 00).
int scanMarkers(const QByteArray& jpeg)
{
    return static_cast<int>(jpeg.count(QByteArray("\xFF\xDA", 2)));
}

class ReadPicture : public testing::Test {
protected:
    dpu::PictureFile read(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return dpu::readPictureFile(name, m_dir.path());
    }

    QTemporaryDir m_dir;
};

TEST_F(ReadPicture, ABitmapCutShortAnywhereInItsPixelsIsRefused)
{
    const QImage fourColours = [] {
        QImage image = noisy(137, 53, QImage::Format_Indexed8);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        return image;
    }();
    struct Source {
        const char* name;
        QByteArray bytes;
    };
    const Source sources[] = {
        {"rgb.bmp", encoded(noisy(137, 53), "bmp")},  // 24 bits
        {"mono.bmp", encoded(noisy(137, 53, QImage::Format_Mono), "bmp")},
        {"four.bmp", encoded(fourColours, "bmp")},  // 4 bits
        {"indexed.bmp", encoded(noisy(137, 53, QImage::Format_Indexed8), "bmp")},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const QString name = QString::fromLatin1(source.name);
        ASSERT_GT(source.bytes.size(), 300);
        const dpu::PictureFile whole = read(name, source.bytes);
        ASSERT_EQ(whole.fault, dpu::PictureFault::None);
        // Bytes after the pixels change nothing.
        EXPECT_EQ(read(name, source.bytes + QByteArray(9, '\x55')).image.size(), whole.image.size());
        // The first cut is the one of the report: 200 bytes of a 560 x 135 picture.
        for (const qsizetype size : {qsizetype{200}, source.bytes.size() / 2, source.bytes.size() - 1}) {
            const dpu::PictureFile cut = read(name, source.bytes.left(size));
            EXPECT_EQ(cut.fault, dpu::PictureFault::NotValid) << size << " bytes";
            EXPECT_EQ(cut.message, "Bitmap image is not valid");
            EXPECT_TRUE(cut.image.isNull());
        }
    }
}

TEST_F(ReadPicture, ARunLengthBitmapShowsOnlyItsRunsAndNeedsThemWhole)
{
    // One red run of 3 at the bottom row, then the end of the picture: the
    // other pixels are skipped, and show colour 0.
    const QByteArray runs("\x03\x01\x00\x01", 4);
    const dpu::PictureFile file = read(QStringLiteral("runs.bmp"), runLengthBitmap(8, 4, runs, 4));
    ASSERT_EQ(file.fault, dpu::PictureFault::None);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(file.image.pixel(x, y), y == 3 && x < 3 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) << x << "," << y;

    EXPECT_EQ(read(QStringLiteral("cut.bmp"), runLengthBitmap(8, 4, runs.left(3), 4)).fault,
              dpu::PictureFault::NotValid);
    EXPECT_EQ(read(QStringLiteral("unsized.bmp"), runLengthBitmap(8, 4, runs, 0)).fault, dpu::PictureFault::NotValid);
}

TEST_F(ReadPicture, HeaderSizesBeyondAnyFileAreRefusedWithoutOverflow)
{
    // Sides and bit depths the header may hold, whose pixel bytes are more
    // than 64 bits can count (found by fuzzing, under the sanitizers).
    struct Case {
        qint32 width, height;
        quint16 bits;
        dpu::PictureFault fault;
    };
    const Case cases[] = {
        {0x0D000000, -0x07000000, 0xF9F9, dpu::PictureFault::TooLarge},
        {0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, dpu::PictureFault::TooLarge},
        {400, 300, 0xFFFF, dpu::PictureFault::NotValid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        QByteArray bytes = runLengthBitmap(8, 4, QByteArray(16, '\0'), 16);
        put<qint32>(bytes, 18, c.width);
        put<qint32>(bytes, 22, c.height);
        put<quint16>(bytes, 28, c.bits);
        put<quint32>(bytes, 30, 0);  // plain pixels, whose size the header's sides give
        const dpu::PictureFile file = read(QStringLiteral("huge.bmp"), bytes);
        EXPECT_EQ(file.fault, c.fault);
        EXPECT_TRUE(file.image.isNull());
    }
}

TEST_F(ReadPicture, AJpegCutShortOrDamagedIsRefusedNotFilledWithGrey)
{
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray jpeg = encoded(noisy(160, 120), "jpeg", progressive);
        ASSERT_EQ(read(QStringLiteral("whole.jpg"), jpeg).fault, dpu::PictureFault::None);
        // Cut in the headers, in the coded data, and just before the end marker.
        for (const qsizetype size : {qsizetype{300}, jpeg.size() / 2, jpeg.size() - 2}) {
            const dpu::PictureFile cut = read(QStringLiteral("cut.jpg"), jpeg.left(size));
            EXPECT_EQ(cut.fault, dpu::PictureFault::NotValid) << size << " bytes";
            EXPECT_EQ(cut.message, "JPEG image is not valid");
            EXPECT_TRUE(cut.image.isNull());
        }
        // Bytes the coded data does not account for: the decoder warns and
        // would go on.
        QByteArray stray = jpeg;
        stray.insert(stray.size() - 2, QByteArray(16, '\x55'));
        const dpu::PictureFile damaged = read(QStringLiteral("stray.jpg"), stray);
        EXPECT_EQ(damaged.fault, dpu::PictureFault::NotValid);
        EXPECT_TRUE(damaged.decoderError.startsWith(u"Corrupt JPEG data")) << damaged.decoderError.toStdString();
    }
}

TEST_F(ReadPicture, AJpegIsDecodedAsQtDecodesIt)
{
    const QImage grey = noisy(64, 48, QImage::Format_Grayscale8);
    for (const QImage& image : {noisy(64, 48), grey}) {
        for (const bool progressive : {false, true}) {
            const QByteArray jpeg = encoded(image, "jpeg", progressive);
            const dpu::PictureFile file = read(QStringLiteral("p.jpeg"), jpeg);
            ASSERT_EQ(file.fault, dpu::PictureFault::None);
            const QImage qt = QImage::fromData(jpeg, "jpeg").convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(file.image.convertToFormat(QImage::Format_RGB32), qt);
        }
    }
}

TEST_F(ReadPicture, AJpegOfMoreScansThanTheLimitIsRefusedBeforeDecoding)
{
    // The report's file: 8192 x 2048 grey, one scan repeated 10,000 times,
    // took 20 s to decode.
    const QByteArray slow = withScansRepeated(encoded(QImage(8192, 2048, QImage::Format_Grayscale8), "jpeg", true), 10000);
    const dpu::PictureFile refused = read(QStringLiteral("slow.jpg"), slow);
    EXPECT_EQ(refused.fault, dpu::PictureFault::TooManyScans);
    EXPECT_EQ(refused.scans, scanMarkers(slow));
    EXPECT_EQ(refused.message, "Picture slow.jpg has too many scans: " + std::to_string(scanMarkers(slow))
                                   + " (at most 100)");
    EXPECT_TRUE(refused.image.isNull());

    // At the limit the scans are decoded (and the repeated one is found bogus);
    // one more is refused unread.
    const QByteArray small = encoded(noisy(32, 16), "jpeg", true);
    const int own = scanMarkers(small);
    ASSERT_GT(own, 1);
    ASSERT_LT(own, dpu::MaxJpegScans);
    EXPECT_EQ(read(QStringLiteral("many.jpg"), withScansRepeated(small, dpu::MaxJpegScans - own)).message,
              "JPEG image is not valid");
    EXPECT_EQ(read(QStringLiteral("many.jpg"), withScansRepeated(small, dpu::MaxJpegScans - own + 1)).message,
              "Picture many.jpg has too many scans: 101 (at most 100)");
}

TEST(DoubleDensityName, GoesBeforeTheExtension)
{
    EXPECT_EQ(dpu::doubleDensityName(QStringLiteral("r1.bmp")), QStringLiteral("r1@2x.bmp"));
    EXPECT_EQ(dpu::doubleDensityName(QStringLiteral("photo.v2.jpeg")), QStringLiteral("photo.v2@2x.jpeg"));
    EXPECT_EQ(dpu::doubleDensityName(QStringLiteral(":/stored/course/rifle.bmp")),
              QStringLiteral(":/stored/course/rifle@2x.bmp"));
    EXPECT_EQ(dpu::doubleDensityName(QStringLiteral("old.d/picture")), QStringLiteral("old.d/picture@2x"));
}

TEST_F(ReadPicture, TheDoubleDensityPictureIsTakenOnlyWhenSoundAndTwiceTheSize)
{
    const QImage base = noisy(30, 20);
    const QByteArray sharp = encoded(noisy(60, 40), "bmp");
    struct Case {
        const char* what;
        QByteArray bytes;  // null: no file
        bool taken;
    };
    QByteArray huge = encoded(QImage(60, 40, QImage::Format_RGB32), "bmp");
    put<qint32>(huge, 18, 20000);
    const Case cases[] = {
        {"twice the size", sharp, true},
        {"missing", QByteArray(), false},
        {"cut short", sharp.left(sharp.size() - 1), false},
        {"the same size", encoded(base, "bmp"), false},
        {"one pixel more", encoded(noisy(61, 40), "bmp"), false},
        {"too large", huge, false},
        {"not a bitmap", encoded(noisy(60, 40), "jpeg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_dir.filePath(QStringLiteral("pic@2x.bmp")));
        if (!c.bytes.isNull())
            read(QStringLiteral("pic@2x.bmp"), c.bytes);
        const QImage found = dpu::readDoubleDensityPicture(QStringLiteral("pic.bmp"), base.size(), m_dir.path());
        EXPECT_EQ(!found.isNull(), c.taken);
        if (c.taken) {
            EXPECT_EQ(found.devicePixelRatio(), 2.0);
            EXPECT_EQ(found.deviceIndependentSize().toSize(), base.size());
        }
    }
}

}  // namespace
