// dpu-questions: the teachers' tool for the question file "query.tst".
//
//   dpu-questions build TEXT -o query.tst   the UTF-8 text -> the question file
//   dpu-questions dump query.tst [-o TEXT]  the question file -> the text
//   dpu-questions check query.tst           is the file fit for the test?
//
// Exit status: 0 all well, 1 problems found (each named on stderr with its
// record and field), 2 wrong use or a file that cannot be read or written.

#include "core/question_record.h"
#include "core/question_text.h"
#include "core/theory_rules.h"
#include "toolkit/picture_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <span>
#include <vector>

namespace {

constexpr int TestQuestions = 12;
// The test window's picture must fit above the question line: left free
// 625 px across, 246 px from the picture's top (40) to the question (286).
constexpr int PictureMaxWidth = 625;
constexpr int PictureMaxHeight = 246;

void say(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stderr);
}

int usage()
{
    say(QStringLiteral("Використання:\n"
                       "  dpu-questions build ТЕКСТ -o query.tst   зібрати файл питань із тексту UTF-8\n"
                       "  dpu-questions dump query.tst [-o ТЕКСТ]  вивести файл питань як текст\n"
                       "  dpu-questions check query.tst            перевірити файл питань"));
    return 2;
}

bool readAll(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("%1: не вдається відкрити: %2").arg(path, f.errorString()));
        return false;
    }
    bytes = f.readAll();
    return true;
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    // All or nothing: a failed build never leaves half a question file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        say(QStringLiteral("%1: не вдається записати: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

std::span<const char, dpu::QuestionRecordSize> recordAt(const QByteArray& bytes, int index)
{
    return std::span<const char, dpu::QuestionRecordSize>(bytes.constData() + qsizetype{index} * 425, 425);
}

int build(const QString& textPath, const QString& outPath)
{
    QByteArray text;
    if (!readAll(textPath, text))
        return 2;
    const dpu::ParsedQuestions parsed = dpu::parseQuestionText(text, textPath);
    for (const QString& e : parsed.errors)
        say(e);
    if (!parsed.errors.isEmpty()) {
        say(QStringLiteral("%1 не записано").arg(outPath));
        return 1;
    }
    QByteArray out;
    for (const auto& r : parsed.records) {
        const auto b = r.toBytes();
        out.append(b.data(), static_cast<qsizetype>(b.size()));
    }
    // What the test would trip over is told, but the text is built as written:
    // a dump and a build must give back any file, odd marks included.
    for (int i = 0; i < static_cast<int>(parsed.records.size()); ++i)
        for (const QString& p : dpu::recordProblems(recordAt(out, i), i + 1))
            say(QStringLiteral("%1:%2: увага: %3").arg(textPath).arg(parsed.lines[i]).arg(p));
    if (parsed.records.size() < TestQuestions)
        say(QStringLiteral("%1: увага: питань %2, а тест бере %3").arg(textPath).arg(parsed.records.size()).arg(TestQuestions));
    return writeAll(outPath, out) ? 0 : 2;
}

int dump(const QString& path, const QString& outPath)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    const int whole = static_cast<int>(bytes.size() / 425);
    std::vector<dpu::TQuestionRecord> records;
    for (int i = 0; i < whole; ++i)
        records.push_back(dpu::TQuestionRecord::fromBytes(recordAt(bytes, i)));
    QStringList errors;
    const QString text = dpu::questionText(records, &errors);
    for (const QString& e : errors)
        say(path + QStringLiteral(": ") + e);
    if (!errors.isEmpty())
        return 1;
    const QByteArray utf8 = (QStringLiteral("# %1: записів %2\n\n").arg(QFileInfo(path).fileName()).arg(whole) + text).toUtf8();
    if (bytes.size() % 425 != 0)
        say(QStringLiteral("%1: увага: останні %2 байтів не складають цілого запису і пропущені")
                .arg(path)
                .arg(bytes.size() % 425));
    if (outPath.isEmpty()) {
        std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    return writeAll(outPath, utf8) ? 0 : 2;
}

// The picture read as the program reads it; what it would refuse is told, the
// size it claims too large for the program with the program's own words.
QString pictureProblem(const QDir& folder, const QString& name, QSize& size)
{
    const dpu::PictureFile picture = dpu::readPictureFile(name, folder.path());
    switch (picture.fault) {
    case dpu::PictureFault::None:
        size = picture.image.size();
        return {};
    case dpu::PictureFault::UnknownExtension:
        return QStringLiteral("«%1»: програма не відкриває малюнки з розширенням «.%2» (лише .bmp, .jpg, .jpeg)")
            .arg(name, picture.extension);
    case dpu::PictureFault::Missing:
        return QStringLiteral("«%1»: немає такого файлу в %2").arg(name, QDir::toNativeSeparators(folder.path()));
    case dpu::PictureFault::TooLarge:
        return QStringLiteral("«%1»: %2 x %3 пікселів, а програма відкриває до %4 пікселів на бік і до %5 усього; "
                              "вона покаже помилку «%6.»")
            .arg(name)
            .arg(picture.claimedSize.width())
            .arg(picture.claimedSize.height())
            .arg(dpu::MaxPictureSide)
            .arg(dpu::MaxPicturePixels)
            .arg(QString::fromStdString(picture.message));
    case dpu::PictureFault::NotValid:
        break;
    }
    return QStringLiteral("«%1»: не вдається прочитати малюнок: %2").arg(name, picture.decoderError);
}

int check(const QString& path)
{
    QByteArray bytes;
    if (!readAll(path, bytes))
        return 2;
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList problems;
    QStringList notes;
    const int whole = static_cast<int>(bytes.size() / 425);
    if (whole < TestQuestions)
        problems << QStringLiteral("цілих записів %1, а тест читає %2 (файл має бути не менше %3 байтів)")
                        .arg(whole)
                        .arg(TestQuestions)
                        .arg(TestQuestions * 425);
    if (bytes.size() % 425 != 0)
        notes << QStringLiteral("останні %1 байтів не складають цілого запису").arg(bytes.size() % 425);
    if (whole > TestQuestions)
        notes << QStringLiteral("записів %1: тест бере лише перші %2").arg(whole).arg(TestQuestions);
    for (int i = 0; i < whole; ++i) {
        problems << dpu::recordProblems(recordAt(bytes, i), i + 1);
        const QString picture = dpu::TQuestionRecord::fromBytes(recordAt(bytes, i)).PictureFile.text();
        if (picture.isEmpty() || !dpu::isNameInsideCurrentFolder(picture))
            continue;  // told above
        QSize size;
        const QString p = pictureProblem(folder, picture, size);
        if (!p.isEmpty()) {
            problems << QStringLiteral("запис %1, малюнок: %2").arg(i + 1).arg(p);
            continue;
        }
        if (size.width() > PictureMaxWidth || size.height() > PictureMaxHeight)
            notes << QStringLiteral("запис %1, малюнок: «%2» %3 x %4 не вміщується над питанням (до %5 x %6)")
                         .arg(i + 1)
                         .arg(picture)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(PictureMaxWidth)
                         .arg(PictureMaxHeight);
    }
    for (const QString& n : notes)
        say(QStringLiteral("%1: увага: %2").arg(path, n));
    for (const QString& p : problems)
        say(QStringLiteral("%1: %2").arg(path, p));
    if (!problems.isEmpty()) {
        say(QStringLiteral("%1: знайдено помилок: %2").arg(path).arg(problems.size()));
        return 1;
    }
    std::printf("%s: гаразд, записів %d\n", qPrintable(path), whole);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    QString output;
    const qsizetype o = args.indexOf(QStringLiteral("-o"));
    if (o >= 0) {
        if (o + 1 >= args.size())
            return usage();
        output = args.at(o + 1);
        args.remove(o, 2);
    }
    if (args.size() != 1)
        return usage();
    if (command == u"build" && !output.isEmpty())
        return build(args[0], output);
    if (command == u"dump")
        return dump(args[0], output);
    if (command == u"check" && output.isEmpty())
        return check(args[0]);
    return usage();
}
