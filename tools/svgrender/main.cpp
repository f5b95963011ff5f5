// svgrender IN.svg OUT WIDTH HEIGHT
// Renders an SVG drawing to a picture of the given size; the format follows
// OUT's extension: .jpg (quality 90), .bmp (24-bit), .ico (16 colours) or .png
// (with transparency, for the desktop's application icon).

#include "ico_writer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(message));
    return 1;
}

// The offscreen platform complains about a missing runtime folder, which
// means nothing here and would only clutter the build log.
void quietHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(u"QStandardPaths:"))
        return;
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(message));
}

int parseSize(const char *text)
{
    bool ok{false};
    const int value{QString::fromLocal8Bit(text).toInt(&ok)};
    return ok && value > 0 && value <= 8192 ? value : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text in the drawings needs the font system, which needs a platform; the
    // build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app{argc, argv};

    if (argc != 5)
        return fail("usage: svgrender IN.svg OUT.{jpg,bmp,ico,png} WIDTH HEIGHT");
    const QString inPath{QString::fromLocal8Bit(argv[1])};
    const QString outPath{QString::fromLocal8Bit(argv[2])};
    const int width{parseSize(argv[3])};
    const int height{parseSize(argv[4])};
    if (width == 0 || height == 0)
        return fail(QStringLiteral("bad size '%1' x '%2': expected whole numbers 1..8192")
                        .arg(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])));

    const QString suffix{QFileInfo{outPath}.suffix().toLower()};
    if (suffix != u"jpg" && suffix != u"bmp" && suffix != u"ico" && suffix != u"png")
        return fail(QStringLiteral("%1: unknown output type (use .jpg, .bmp, .ico or .png)").arg(outPath));
    if (suffix == u"ico" && (width > 256 || height > 256))
        return fail(QStringLiteral("an icon can be at most 256 x 256"));

    if (!QFileInfo::exists(inPath))
        return fail(QStringLiteral("%1: no such file").arg(inPath));
    QSvgRenderer renderer;
    if (!renderer.load(inPath) || !renderer.isValid())
        return fail(QStringLiteral("%1: not a valid SVG drawing").arg(inPath));

    // JPEG and BMP have no transparency, so they get a white ground.
    QImage image{width, height, QImage::Format_ARGB32_Premultiplied};
    image.fill(suffix == u"ico" || suffix == u"png" ? Qt::transparent : Qt::white);
    {
        QPainter painter{&image};
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF{0, 0, double(width), double(height)});
    }

    QSaveFile out{outPath};
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: cannot write: %2").arg(outPath, out.errorString()));
    bool written{false};
    if (suffix == u"jpg") {
        written = image.convertToFormat(QImage::Format_RGB32).save(&out, "JPG", 90);
    } else if (suffix == u"bmp") {
        written = image.convertToFormat(QImage::Format_RGB888).save(&out, "BMP");
    } else if (suffix == u"png") {
        written = image.convertToFormat(QImage::Format_ARGB32).save(&out, "PNG");
    } else {
        const QByteArray bytes{dpu::encodeIco16(image)};
        written = !bytes.isEmpty() && out.write(bytes) == bytes.size();
    }
    if (!written || !out.commit())
        return fail(QStringLiteral("%1: cannot write the picture").arg(outPath));
    return 0;
}
