// Pictures that cannot be shown: missing, empty, cut short, with zero bit
// masks, claiming a size no real picture has, of more scans than any encoder
// writes, or named with the wrong extension. Each gives the error box, keeps
// the picture shown before, and the program goes on; a claimed size or a
// count of scans is refused before anything is decoded.

#include "tests/windows/fixture.h"

#include "toolkit/controls.h"
#include "toolkit/guard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <sys/resource.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray encoded(const char* format, int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(5, 5, 20, 10, Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

template <class T>
void put(QByteArray& bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// A bitmap header of the given size and depth with no palette; masks, when
// given, follow the header (compression 3, bit fields). Pixel rows follow for
// as many bytes as given.
QByteArray bitmap(qint32 width, qint32 height, quint16 bits, const QList<quint32>& masks, qsizetype pixelBytes)
{
    const qsizetype offset = 14 + 40 + 4 * masks.size();
    QByteArray bytes(offset + pixelBytes, '\x7f');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put<quint32>(bytes, 2, static_cast<quint32>(bytes.size()));
    put<quint32>(bytes, 6, 0);
    put<quint32>(bytes, 10, static_cast<quint32>(offset));
    put<quint32>(bytes, 14, 40);
    put<qint32>(bytes, 18, width);
    put<qint32>(bytes, 22, height);
    put<quint16>(bytes, 26, 1);
    put<quint16>(bytes, 28, bits);
    put<quint32>(bytes, 30, masks.isEmpty() ? 0 : 3);
    put<quint32>(bytes, 34, static_cast<quint32>(pixelBytes));
    for (int i = 38; i < 54; i += 4)
        put<quint32>(bytes, i, 0);
    for (int i = 0; i < masks.size(); ++i)
        put<quint32>(bytes, 54 + 4 * i, masks[i]);
    return bytes;
}

// A real JPEG whose frame header claims another size.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QByteArray bytes = encoded("jpeg");
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            qToBigEndian(height, bytes.data() + i + 5);
            qToBigEndian(width, bytes.data() + i + 7);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// A progressive JPEG with its last scan repeated: each scan is decoded over
// the whole picture, so this one would keep the window busy for seconds.
QByteArray jpegOfScans(int extraScans)
{
    QImage image(2048, 1024, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
    const QByteArray scan = bytes.mid(lastScan, end - lastScan);
    QByteArray out = bytes.left(end);
    for (int i = 0; i < extraScans; ++i)
        out += scan;
    return out + bytes.mid(end);
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

class BadPictures : public WindowTest {
protected:
    // Loads name over a good picture through a handler, as a window does;
    // returns the error box's text, empty when it loaded.
    void SetUp() override
    {
        WindowTest::SetUp();
        // The picture shown before, never one a test damages.
        QFile::copy(QStringLiteral("r1.bmp"), QStringLiteral("good.bmp"));
    }

    QString load(const QString& name)
    {
        m_errors.clear();
        m_picture.loadFromFile(QStringLiteral("good.bmp"));
        const QSize good = m_picture.size();
        tk::guarded([&] { m_picture.loadFromFile(name); });
        if (m_errors.empty())
            return {};
        EXPECT_EQ(m_errors.size(), 1u);
        EXPECT_EQ(m_picture.loadedFile(), QStringLiteral("good.bmp")) << "the picture before stays";
        EXPECT_EQ(m_picture.size(), good);
        EXPECT_TRUE(m_picture.hasPicture());
        return m_errors.back().text;
    }

    tk::Picture m_picture{nullptr, QRect(8, 40, 433, 209)};
};

TEST_F(BadPictures, EachGivesItsErrorAndTheNextLoads)
{
    const QByteArray bmp = fileBytes(QStringLiteral("r1.bmp"));
    ASSERT_FALSE(bmp.isEmpty());
    const QByteArray jpeg = encoded("jpeg");
    const QByteArray slow = jpegOfScans(10000);
    const std::string slowError = "Picture slow.jpg has too many scans: "
                                  + std::to_string(slow.count(QByteArray("\xFF\xDA", 2))) + " (at most 100).";
    struct Case {
        const char* name;
        QByteArray bytes;  // null: no file
        const char* error;
    };
    const Case cases[] = {
        {"none.bmp", QByteArray(), "Cannot open file none.bmp."},
        {"none.jpg", QByteArray(), "Cannot open file none.jpg."},
        {"empty.bmp", QByteArray(""), "Bitmap image is not valid."},
        {"empty.jpg", QByteArray(""), "JPEG image is not valid."},
        {"bitmap.jpg", bmp, "JPEG image is not valid."},
        {"photo.bmp", jpeg, "Bitmap image is not valid."},
        {"photo.png", encoded("png"), "Unknown picture file extension (.png)."},
        {"header.bmp", bmp.left(54), "Bitmap image is not valid."},
        {"cut.bmp", bmp.left(200), "Bitmap image is not valid."},
        {"slow.jpg", slow, slowError.c_str()},
        {"huge.bmp", bitmap(50000, 50000, 24, {}, 4096), "Picture huge.bmp is too large: 50000 x 50000 pixels."},
        {"tall.bmp", bitmap(1, 50000, 24, {}, 4096), "Picture tall.bmp is too large: 1 x 50000 pixels."},
        {"huge.jpg", jpegClaiming(50000, 50000), "Picture huge.jpg is too large: 50000 x 50000 pixels."},
        {"wide.jpg", jpegClaiming(60000, 1), "Picture wide.jpg is too large: 60000 x 1 pixels."},
    };
    const long before = peakKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (!c.bytes.isNull())
            writeFile(name, c.bytes);
        EXPECT_EQ(load(name), QString::fromUtf8(c.error));
    }
    // Nothing near the claimed sizes (10 GB for 50,000 x 50,000) was taken.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
    // The program goes on: a good picture loads after them all.
    EXPECT_EQ(load(QStringLiteral("r2.bmp")), QString());
    EXPECT_EQ(m_picture.loadedFile(), QStringLiteral("r2.bmp"));
}

// A file cut short anywhere is refused: nothing is shown that was not read
// from it. Zero bit masks the decoder may or may not tolerate; it never
// crashes.
TEST_F(BadPictures, CutShortOrWithZeroMasks)
{
    struct File {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    std::vector<File> files;
    std::vector<File> masks;
    const QByteArray bmp = fileBytes(QStringLiteral("r1.bmp"));
    const QByteArray jpeg = encoded("jpeg", 200, 120);
    for (const auto& [whole, name, error] : {std::tuple{bmp, "cut.bmp", "Bitmap image is not valid."},
                                             std::tuple{jpeg, "cut.jpg", "JPEG image is not valid."}}) {
        // Every offset through the headers, then 64 offsets spread over the rest.
        for (qsizetype size = 0; size < 200; ++size)
            files.push_back({name, whole.left(size), error});
        for (int k = 1; k <= 64; ++k)
            files.push_back({name, whole.left(200 + (whole.size() - 201) * k / 64), error});
    }
    for (quint16 bits : {quint16{16}, quint16{32}})
        masks.push_back({"masks.bmp", bitmap(16, 8, bits, {0, 0, 0}, 16 * 8 * bits / 8), "Bitmap image is not valid."});
    for (const File& f : files) {
        SCOPED_TRACE(testing::Message() << f.name << " " << f.bytes.size() << " bytes");
        writeFile(QString::fromLatin1(f.name), f.bytes);
        EXPECT_EQ(load(QString::fromLatin1(f.name)), QString::fromUtf8(f.error));
    }
    for (const File& f : masks) {
        writeFile(QString::fromLatin1(f.name), f.bytes);
        const QString error = load(QString::fromLatin1(f.name));
        if (!error.isEmpty()) {
            EXPECT_EQ(error, QString::fromUtf8(f.error));
        }
    }
    EXPECT_EQ(load(QStringLiteral("r3.bmp")), QString());
}

// Every picture the program reads from its folder (stage, question, caliber
// and bullet pictures, and their double-density versions), cut short as a
// failed copy leaves it, is refused by the control that loads it.
TEST_F(BadPictures, EveryPictureOfTheFolderCutShortIsRefused)
{
    const QDir run(QStringLiteral(DPU_RUN_DIR));
    const QStringList names = run.entryList({QStringLiteral("*.bmp")}, QDir::Files);
    ASSERT_GE(names.size(), 2 * (9 + 12 + 2 + 2));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray whole = fileBytes(run.filePath(name));
        for (const qsizetype size : {qsizetype{200}, whole.size() - 1}) {
            writeFile(name, whole.left(size));
            EXPECT_EQ(load(name), QStringLiteral("Bitmap image is not valid."));
        }
        writeFile(name, whole);
    }
}
