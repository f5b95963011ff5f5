#include "toolkit/picture_file.h"

#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <optional>

#include <jpeglib.h>

namespace dpu {
namespace {

// The decoder's own limit on what it allocates, a backstop behind the size
// check.
constexpr int MaxPictureMegabytes = 96;

// What a bitmap's headers say about where its pixels lie and how many bytes
// they take, as the bitmap decoder reads them.
struct BitmapLayout {
    QSize size;              // height made positive (a negative one is a top-down bitmap)
    std::optional<qint64> pixelsEnd;  // the byte after the last pixel byte; none when the decoder judges alone
    bool runLength{false};
    bool runsWithoutSize{false};      // runs whose header gives no size: nothing can say where they end
};

// Header fields are any 32-bit values: their products saturate rather than
// wrap, so a header claiming more than any file holds says just that.
qint64 saturatingMulAdd(qint64 start, qint64 count, qint64 each)
{
    qint64 bytes = 0;
    if (__builtin_mul_overflow(count, each, &bytes) || __builtin_add_overflow(start, bytes, &bytes))
        return std::numeric_limits<qint64>::max();
    return bytes;
}

enum : quint32 { BitmapRgb = 0, BitmapRle8 = 1, BitmapRle4 = 2, BitmapBitFields = 3 };

std::optional<BitmapLayout> bitmapLayout(const QString& path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(54) : QByteArray();
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const quint32 offset = qFromLittleEndian<quint32>(b + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(b + 14);
    BitmapLayout layout;
    qint64 width = 0;
    quint32 bits = 0;
    quint32 compression = BitmapRgb;
    quint32 dataSize = 0;
    quint32 colours = 0;
    if (headerSize == 12) {  // the old OS/2 header: 16-bit sizes, 3-byte palette entries
        width = qFromLittleEndian<quint16>(b + 18);
        layout.size = QSize(static_cast<int>(width), qFromLittleEndian<quint16>(b + 20));
        bits = qFromLittleEndian<quint16>(b + 24);
    } else if (headerSize >= 40 && head.size() == 54) {
        width = qFromLittleEndian<qint32>(b + 18);
        // -2^31 has no positive int.
        layout.size = QSize(static_cast<int>(width),
                            static_cast<int>(std::min<qint64>(qAbs(qint64{qFromLittleEndian<qint32>(b + 22)}), INT_MAX)));
        bits = qFromLittleEndian<quint16>(b + 28);
        compression = qFromLittleEndian<quint32>(b + 30);
        dataSize = qFromLittleEndian<quint32>(b + 34);
        colours = qFromLittleEndian<quint32>(b + 46);
    } else {
        return std::nullopt;
    }
    if (width <= 0 || layout.size.height() <= 0)
        return layout;
    // The decoder reads the palette after the first 40 bytes of a longer
    // header, and the pixels from the stated offset, or straight after the
    // palette when the offset points back into it.
    const qint64 paletteStart = 14 + (headerSize >= 108 ? 40 : headerSize);
    const qint64 paletteEntries = bits <= 8 ? (colours != 0 ? colours : (quint32{1} << bits)) : 0;
    const qint64 pixelsStart = std::max<qint64>(offset, paletteStart + paletteEntries * (headerSize == 12 ? 3 : 4));
    if (compression == BitmapRgb || compression == BitmapBitFields) {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        layout.pixelsEnd = saturatingMulAdd(pixelsStart, rowBytes, layout.size.height());
    } else if (compression == BitmapRle8 || compression == BitmapRle4) {
        // Runs have no size of their own: the header's is the only one.
        layout.runLength = true;
        layout.runsWithoutSize = dataSize == 0;
        layout.pixelsEnd = dataSize == 0 ? std::numeric_limits<qint64>::max() : pixelsStart + dataSize;
    }
    return layout;
}

// What a JPEG's markers say, found by walking them without decoding: the
// size of the first frame and the number of scans.
struct JpegLayout {
    QSize size;
    int scans{0};
};

// Reads a file a block at a time, one byte after another; -1 at its end.
class ByteReader {
public:
    explicit ByteReader(const QString& path) : m_file(path) { m_file.open(QIODevice::ReadOnly); }
    int next()
    {
        if (m_at == m_block.size()) {
            m_block = m_file.read(64 * 1024);
            m_at = 0;
            if (m_block.isEmpty())
                return -1;
        }
        return static_cast<uchar>(m_block[m_at++]);
    }

private:
    QFile m_file;
    QByteArray m_block;
    qsizetype m_at{0};
};

JpegLayout jpegLayout(const QString& path)
{
    JpegLayout layout;
    ByteReader in(path);
    if (in.next() != 0xFF || in.next() != 0xD8)
        return layout;
    int marker = -1;  // a marker already read past, from the end of a scan
    for (;;) {
        if (marker < 0) {
            if (in.next() != 0xFF)
                return layout;
            marker = in.next();
        }
        while (marker == 0xFF)  // fill bytes
            marker = in.next();
        if (marker < 0 || marker == 0xD9)
            return layout;
        const int current = marker;
        marker = -1;
        if (current == 0x01 || (current >= 0xD0 && current <= 0xD7))  // no length
            continue;
        const int high = in.next();
        const int low = in.next();
        if (low < 0 || (high << 8 | low) < 2)
            return layout;
        uchar head[5];
        const int length = (high << 8 | low) - 2;
        for (int i = 0; i < length; ++i) {
            const int b = in.next();
            if (b < 0)
                return layout;
            if (i < 5)
                head[i] = static_cast<uchar>(b);
        }
        const bool frame = current >= 0xC0 && current <= 0xCF && current != 0xC4 && current != 0xC8 && current != 0xCC;
        if (frame && !layout.size.isValid() && length >= 5)
            layout.size = QSize(qFromBigEndian<quint16>(head + 3), qFromBigEndian<quint16>(head + 1));
        if (current != 0xDA)
            continue;
        ++layout.scans;
        // The scan's coded data runs to the next marker that is not a
        // stuffed zero or a restart.
        while (marker < 0) {
            int b = in.next();
            while (b >= 0 && b != 0xFF)
                b = in.next();
            if (b < 0)
                return layout;
            int next = in.next();
            while (next == 0xFF)
                next = in.next();
            if (next < 0)
                return layout;
            if (next != 0x00 && (next < 0xD0 || next > 0xD7))
                marker = next;
        }
    }
}

// libjpeg reports through these; a warning (damaged or missing data, which
// the library would paint over in grey) ends the decoding like an error.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->text);
    std::longjmp(errors->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        jpegFailed(info);
}

void jpegSilent(j_common_ptr) {}

struct JpegResult {
    QImage image;
    QString error;
};

// Only plain data lives in this frame from the setjmp on, so the jump back
// skips no destructor; the picture goes to out, outside it.
bool decodeJpeg(std::FILE* file, JpegResult& out)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegSilent;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.image = QImage();
        out.error = QString::fromLatin1(errors.text);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    QImage::Format format = QImage::Format_RGB888;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        format = QImage::Format_RGB32;
        break;
    default:
        info.out_color_space = JCS_RGB;
        break;
    }
    jpeg_start_decompress(&info);
    out.image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
    if (out.image.isNull()) {
        jpeg_destroy_decompress(&info);
        out.error = QStringLiteral("Not enough memory for the picture");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        uchar* line = out.image.scanLine(static_cast<int>(info.output_scanline));
        JSAMPROW row = line;
        jpeg_read_scanlines(&info, &row, 1);
        if (format == QImage::Format_RGB32) {
            // CMYK, inverted as the usual writers store it, turned into RGB
            // in place: each pixel's four bytes are read before they are
            // written.
            auto* pixels = reinterpret_cast<QRgb*>(line);
            for (qint64 x = 0; x < out.image.width(); ++x) {
                const uchar* cmyk = line + 4 * x;
                const int k = cmyk[3];
                pixels[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

PictureFile readPictureFile(const QString& name, const QString& folder)
{
    PictureFile out;
    // The format is chosen by the extension before the file is looked for, so
    // a name the loader cannot read (an empty one too) is told as such.
    out.extension = QFileInfo(name).suffix().toLower();
    QByteArray format;
    if (out.extension == u"bmp")
        format = "bmp";
    else if (out.extension == u"jpg" || out.extension == u"jpeg")
        format = "jpeg";
    else {
        out.fault = PictureFault::UnknownExtension;
        out.message = "Unknown picture file extension (." + out.extension.toStdString() + ")";
        return out;
    }
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    const QFileInfo info(path);
    if (!info.isFile()) {
        // The program's error is the same either way; a teacher's check
        // tells a pipe or a folder from a missing file.
        out.fault = info.exists() ? PictureFault::NotAFile : PictureFault::Missing;
        out.message = "Cannot open file " + name.toStdString();
        return out;
    }
    const bool bitmap = format == "bmp";
    const std::string notValid = bitmap ? "Bitmap image is not valid" : "JPEG image is not valid";
    const auto refuse = [&](const QString& why) {
        out.fault = PictureFault::NotValid;
        out.decoderError = why;
        out.message = notValid;
        return out;
    };

    std::optional<BitmapLayout> bitmapFile;
    JpegLayout jpegFile;
    QSize claimed;
    if (bitmap) {
        bitmapFile = bitmapLayout(path);
        if (bitmapFile)
            claimed = bitmapFile->size;
    } else {
        jpegFile = jpegLayout(path);
        claimed = jpegFile.size;
    }
    if (claimed.isValid()
        && (claimed.width() > MaxPictureSide || claimed.height() > MaxPictureSide
            || qint64{claimed.width()} * claimed.height() > MaxPicturePixels)) {
        out.fault = PictureFault::TooLarge;
        out.claimedSize = claimed;
        out.message = "Picture " + name.toStdString() + " is too large: " + std::to_string(claimed.width())
                      + " x " + std::to_string(claimed.height()) + " pixels";
        return out;
    }

    if (!bitmap) {
        if (jpegFile.scans > MaxJpegScans) {
            out.fault = PictureFault::TooManyScans;
            out.scans = jpegFile.scans;
            out.message = "Picture " + name.toStdString() + " has too many scans: " + std::to_string(jpegFile.scans)
                          + " (at most " + std::to_string(MaxJpegScans) + ")";
            return out;
        }
        // Opened through the core's platform layer: on Windows a name outside
        // the ANSI code page (a Cyrillic account's folder) must open too.
        const int fd = os::open(os::encodeName(path).constData(), O_RDONLY, 0);
        std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
        if (file == nullptr) {
            if (fd >= 0)
                os::close(fd);
            return refuse(QStringLiteral("Cannot read the file"));
        }
        JpegResult decoded;
        const bool ok = decodeJpeg(file, decoded);
        std::fclose(file);
        if (!ok)
            return refuse(decoded.error);
        out.image = std::move(decoded.image);
        return out;
    }

    // The bitmap decoder takes what the file has and leaves the rest of the
    // picture as the memory was.
    if (bitmapFile && bitmapFile->pixelsEnd && info.size() < *bitmapFile->pixelsEnd) {
        if (bitmapFile->runsWithoutSize)
            return refuse(QStringLiteral("Run-length pixels without their size"));
        return refuse(QStringLiteral("The file ends at byte %1, before its pixels do (byte %2)")
                          .arg(info.size())
                          .arg(*bitmapFile->pixelsEnd));
    }
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(MaxPictureMegabytes);
    // Runs may skip pixels or end the picture early; the decoder fills into
    // a picture of the right kind it is given, so the skipped pixels are
    // colour 0, as on Windows, not whatever the memory held.
    if (bitmapFile && bitmapFile->runLength && bitmapFile->size.isValid()) {
        out.image = QImage(bitmapFile->size, QImage::Format_Indexed8);
        out.image.fill(0);
    }
    if (!reader.read(&out.image))
        out.image = QImage();
    if (out.image.isNull())
        return refuse(reader.errorString());
    // Qt takes "@2x" in a file name for the picture's density; a named
    // picture's pixels are window pixels, whatever its name.
    out.image.setDevicePixelRatio(1);
    return out;
}

QString doubleDensityName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < name.lastIndexOf(u'/'))
        return name + QStringLiteral("@2x");
    return name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
}

QImage readDoubleDensityPicture(const QString& name, QSize baseSize, const QString& folder)
{
    PictureFile sharper = readPictureFile(doubleDensityName(name), folder);
    if (sharper.fault != PictureFault::None || sharper.image.size() != baseSize * 2)
        return {};
    sharper.image.setDevicePixelRatio(2);
    return std::move(sharper.image);
}

}  // namespace dpu
