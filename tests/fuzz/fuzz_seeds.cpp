// Writes the valid files the fuzz targets start from, into OUT/questions,
// OUT/journal and OUT/picture: a question file of twelve marked questions, a
// results log of the three kinds with the date forms the program has
// written, and small pictures of every bit depth the bitmap writer makes plus
// JPEGs: baseline, progressive (many scans, each its own pass over the
// picture) in colour and grey (each prefixed with the byte that picks its
// extension).

#include "core/question_record.h"
#include "core/result_record.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

// Opening fails if the folder is absent, so main makes the folders first. An existing file is
// replaced, and a write that takes fewer bytes than given counts as failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The "!" mark moves round the answers by i % 3: question 1 has it on the first, question 2 on the
// second, question 3 on the third, where it stands alone with no text after it. The picture names
// q1.bmp, q2.bmp and so on are only stored in the records; no such pictures are made here.
QByteArray questions(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        dpu::TQuestionRecord q;
        q.Question.set(QStringLiteral("Питання %1: яке призначення деталі?").arg(i + 1));
        q.Answer1.set(i % 3 == 0 ? QStringLiteral("!Перша відповідь") : QStringLiteral("Перша відповідь"));
        q.Answer2.set(i % 3 == 1 ? QStringLiteral("!Друга") : QStringLiteral("Друга"));
        q.Answer3.set(i % 3 == 2 ? QStringLiteral("!") : QStringLiteral("Третя"));
        q.PictureFile.set(QStringLiteral("q%1.bmp").arg(i + 1));
        const dpu::QuestionRecordBytes record = q.toBytes();
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

QByteArray results()
{
    // Dates and kinds are both picked by i % 4, so each date form stays with one kind and each
    // pair comes twice: records 0 and 4 share theirs, with scores 0 and 8. The fourth kind is
    // deliberately outside the three constants.
    const char* dates[] = {"15.12.2026", "03/04/2026", "2026-01-02", "7 Mar 2026"};
    const QString kinds[] = {dpu::ControlKindTheory, dpu::ControlKindDisassembly, dpu::ControlKindAssembly,
                             QStringLiteral("інше")};
    QByteArray bytes;
    for (int i = 0; i < 8; ++i) {
        dpu::TResultRecord r;
        r.setTraineeName(i % 2 ? QStringLiteral("Петренко Іван") : QStringLiteral("Ковальчук Ґалина"));
        r.setTraineeGroup(QStringLiteral("11-Б"));
        r.ControlDate.set(QString::fromLatin1(dates[i % 4]));
        r.ControlKind.set(kinds[i % 4]);
        r.Score = static_cast<std::uint8_t>(i * 2);
        const dpu::ResultRecordBytes record = r.toBytes();
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

QImage drawing(QImage::Format format)
{
    // Painted in 32-bit colour and converted last, because QPainter cannot draw on an Indexed8
    // image. The width of 13 is no multiple of four, so bitmap rows need padding: 13 bytes become
    // 16 at eight bits a pixel.
    QImage image(13, 7, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(0, 0, 12, 6);
    p.fillRect(2, 1, 4, 3, QColor(0x80, 0x40, 0x20, 0xC0));
    // The painter must let go of the image before it is converted.
    p.end();
    return image.convertToFormat(format);
}

// Gives the selector byte followed by the encoded picture, or an empty array if the writer fails;
// success is never empty, so callers test isEmpty().
QByteArray encoded(const QImage& image, const char* format, char selector, bool progressive = false)
{
    QByteArray bytes(1, selector);
    QBuffer buffer(&bytes);
    // Append keeps the selector already in the array; plain WriteOnly would truncate it away.
    buffer.open(QIODevice::Append);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
        return 2;
    }
    // Must be set before the application object, which picks its platform plugin when constructed;
    // this way no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"questions", "journal", "picture", "csv"})
        out.mkpath(QString::fromLatin1(sub));

    // The explicit 37 is the UTF-8 byte count: without it the array would end at the first NUL,
    // leaving one cell instead of four.
    bool ok = write(out.filePath("questions/twelve.tst"), questions(12))
              && write(out.filePath("questions/twenty.tst"), questions(20))
              && write(out.filePath("journal/bonuses.bn"), results())
              && write(out.filePath("csv/names"), QByteArray("Коваль Олена\0Б-11\0-5\0=1+1", 37));
    const struct {
        const char* name;
        QImage::Format format;
    } bitmaps[] = {{"mono.bmp", QImage::Format_Mono},
                   {"indexed.bmp", QImage::Format_Indexed8},
                   {"rgb.bmp", QImage::Format_RGB32},
                   {"argb.bmp", QImage::Format_ARGB32}};
    for (const auto& bitmap : bitmaps) {
        const QByteArray bytes = encoded(drawing(bitmap.format), "bmp", '\0');
        ok = ok && !bytes.isEmpty() && write(out.filePath(QStringLiteral("picture/") + bitmap.name), bytes);
    }
    const QByteArray jpeg = encoded(drawing(QImage::Format_RGB32), "jpeg", '\1');
    ok = ok && !jpeg.isEmpty() && write(out.filePath("picture/small.jpg"), jpeg);
    const QByteArray progressive = encoded(drawing(QImage::Format_RGB32), "jpeg", '\1', true);
    ok = ok && !progressive.isEmpty() && write(out.filePath("picture/progressive.jpg"), progressive);
    // Selector 3 is odd, so the name is .jpg, and has the second bit set, so this seed also
    // reaches the double-density reading.
    const QByteArray grey = encoded(drawing(QImage::Format_Grayscale8), "jpeg", '\3', true);
    ok = ok && !grey.isEmpty() && write(out.filePath("picture/grey.jpg"), grey);
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds\n");
    return ok ? 0 : 1;
}
