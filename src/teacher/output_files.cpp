#include "teacher/output_files.h"

#include <QFileInfo>
#include <QSaveFile>

namespace dpu::teacher {

QString outputRefusal(const QString& target, const QStringList& inputs, const QStringList& suffixes)
{
    const QFileInfo out(target);
    if (out.isDir())
        return QStringLiteral("«%1» — це тека").arg(target);
    const QString canonical = out.exists() ? out.canonicalFilePath() : QString();
    for (const QString& in : inputs) {
        const QFileInfo info(in);
        const QString inPath = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if ((!canonical.isEmpty() && canonical == inPath) || out.absoluteFilePath() == inPath)
            return QStringLiteral("«%1» — це відкритий файл; збережіть під іншою назвою").arg(target);
    }
    if (!suffixes.contains(out.suffix().toLower()))
        return QStringLiteral("назва «%1» має закінчуватися на .%2").arg(out.fileName(), suffixes.join(QStringLiteral(" або .")));
    return {};
}

QString writeOutput(const QString& target, const QByteArray& bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

}  // namespace dpu::teacher
