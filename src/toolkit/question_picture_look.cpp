/*
 * Turns what the picture reader and the question checker find into Ukrainian text for the teacher.
 * classQuestionsRefusal looks for a class's question file and passes its path to
 * classQuestionsProblem, which reads it and hands lookQuestionPicture to the checker as the way to
 * examine pictures. In both of these an empty string means there is nothing to report.
 */
#include "toolkit/question_picture_look.h"

#include "toolkit/picture_file.h"

#include "core/question_file.h"

#include <QDir>
#include <QFileInfo>

namespace dpu {

PictureLook lookQuestionPicture(const QString& name, const QString& folder)
{
    const PictureFile picture = readPictureFile(name, folder);
    switch (picture.fault) {
    case PictureFault::None:
        return {QString(), picture.image.size()};
    case PictureFault::UnknownExtension:
        // The two-argument arg fills both places in one pass, so a "%2" inside a picture's name
        // stays as text.
        return {QStringLiteral("«%1»: програма не відкриває малюнки з розширенням «.%2» (лише .bmp, .jpg, .jpeg)")
                    .arg(name, picture.extension),
                {}};
    case PictureFault::Missing:
        return {QStringLiteral("«%1»: немає такого файлу в %2").arg(name, QDir::toNativeSeparators(folder)), {}};
    case PictureFault::NotAFile:
        return {QStringLiteral("«%1»: у %2 це не звичайний файл, а тека, канал чи пристрій")
                    .arg(name, QDir::toNativeSeparators(folder)),
                {}};
    case PictureFault::TooManyScans:
        // picture.message has no closing full stop, so the one before the closing quote is added
        // here, as in the error box.
        return {QStringLiteral("«%1»: JPEG із %2 проходів (scans), а програма відкриває до %3; "
                               "вона покаже помилку «%4.»")
                    .arg(name, QString::number(picture.scans), QString::number(MaxJpegScans),
                         QString::fromStdString(picture.message)),
                {}};
    case PictureFault::TooLarge:
        return {QStringLiteral("«%1»: %2 x %3 пікселів, а програма відкриває до %4 пікселів на бік і до %5 усього; "
                               "вона покаже помилку «%6.»")
                    .arg(name, QString::number(picture.claimedSize.width()),
                         QString::number(picture.claimedSize.height()), QString::number(MaxPictureSide),
                         QString::number(MaxPicturePixels), QString::fromStdString(picture.message)),
                {}};
    // Shares the return after the switch, the only one that shows decoderError.
    case PictureFault::NotValid:
        break;
    }
    return {QStringLiteral("«%1»: не вдається прочитати малюнок: %2").arg(name, picture.decoderError), {}};
}

QString classQuestionsProblem(const QString& path)
{
    QByteArray bytes;
    QString problem;
    if (!readRegularFile(path, QuestionInputLimit, bytes, problem))
        return problem;
    QStringList errors;
    // Pictures are looked for beside the question file, whatever the current folder is. Findings
    // of any kind other than Error do not make the file unusable.
    for (const QuestionProblem& p : checkQuestionFile(bytes, QFileInfo{path}.absolutePath(), lookQuestionPicture))
        if (p.kind == QuestionProblem::Kind::Error)
            errors << problemMessage(p);
    if (errors.isEmpty())
        return {};
    // A few are enough for the box; dpu-questions check lists them all.
    constexpr int Shown = 3;
    QString text = QStringList{errors.mid(0, Shown)}.join(QStringLiteral("; "));
    // With five errors, the first three are joined by "; " and " та ще 2" follows.
    if (errors.size() > Shown)
        text += QStringLiteral(" та ще %1").arg(errors.size() - Shown);
    return text;
}

QString classQuestionsRefusal(const QString& classFolder)
{
    const QString path = classFolder + u'/' + QuestionFileName;
    const QFileInfo info{path};
    // exists() follows a link and is false when its target is gone. The isSymLink test keeps such
    // a link from passing for a class without a question file.
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString problem = classQuestionsProblem(path);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("файл питань класу не використовується, учням дано питання, встановлені з програмою: %1")
        .arg(problem);
}

}  // namespace dpu
