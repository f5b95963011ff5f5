#include "teacher/output_files.h"

#include "core/output_file.h"

#include <QFileInfo>

namespace dpu::teacher {

namespace {

bool hasSuffix(const QString& path, const QStringList& suffixes)
{
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

QString outputRefusal(const QString& target, const QStringList& inputs, const QStringList& suffixes)
{
    // The window names each kind it writes by its extension, so a name
    // without it would be a file of another kind.
    if (!hasSuffix(target, suffixes))
        return QStringLiteral("Не можу записати «%1»: назва має закінчуватися на .%2")
            .arg(target, suffixes.join(QStringLiteral(" або .")));
    return output::checkTarget(
        target, inputs, [&suffixes](const QString& path) { return hasSuffix(path, suffixes); }, suffixes.first());
}

QString writeOutput(const QString& target, const QByteArray& bytes)
{
    output::OutputFile file(target);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return file.error();
    return {};
}

}  // namespace dpu::teacher
