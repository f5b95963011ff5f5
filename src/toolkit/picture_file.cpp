#include "toolkit/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>

namespace dpu {
namespace {

// The decoder's own limit on what it allocates, a backstop behind the size
// check.
constexpr int MaxPictureMegabytes = 96;

// Qt refuses some huge bitmap headers without telling their size; the size is
// read here so that the error says what is wrong.
QSize bitmapHeaderSize(const QString& path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(26) : QByteArray();
    if (header.size() != 26 || !header.startsWith("BM") || qFromLittleEndian<quint32>(header.constData() + 14) < 40)
        return {};
    // A negative height is a top-down bitmap; -2^31 has no positive int.
    return QSize(qFromLittleEndian<qint32>(header.constData() + 18),
                 static_cast<int>(std::min<qint64>(
                     qAbs(qint64{qFromLittleEndian<qint32>(header.constData() + 22)}), INT_MAX)));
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
    if (!QFileInfo(path).isFile()) {
        out.fault = PictureFault::Missing;
        out.message = "Cannot open file " + name.toStdString();
        return out;
    }
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(MaxPictureMegabytes);
    QSize claimed = reader.size();
    if (!claimed.isValid() && format == "bmp")
        claimed = bitmapHeaderSize(path);
    if (claimed.isValid()
        && (claimed.width() > MaxPictureSide || claimed.height() > MaxPictureSide
            || qint64{claimed.width()} * claimed.height() > MaxPicturePixels)) {
        out.fault = PictureFault::TooLarge;
        out.claimedSize = claimed;
        out.message = "Picture " + name.toStdString() + " is too large: " + std::to_string(claimed.width())
                      + " x " + std::to_string(claimed.height()) + " pixels";
        return out;
    }
    out.image = reader.read();
    if (out.image.isNull()) {
        out.fault = PictureFault::NotValid;
        out.decoderError = reader.errorString();
        out.message = format == "bmp" ? "Bitmap image is not valid" : "JPEG image is not valid";
    }
    return out;
}

}  // namespace dpu
