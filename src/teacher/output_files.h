#pragma once
// Where the teacher's window may write an export, and the writing itself:
// never over a file it has open, never over a file of another kind, always
// through a temporary file and a rename.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dpu::teacher {

// Empty when `target` may be written; else why not, a sentence for the
// teacher (core/output_file.h's rule, with the extension of the kind).
// `suffixes`: the extensions of the kind being written ("csv"), lower case.
QString outputRefusal(const QString& target, const QStringList& inputs, const QStringList& suffixes);

// Writes the whole file or nothing. Empty on success, else a sentence saying why.
QString writeOutput(const QString& target, const QByteArray& bytes);

}  // namespace dpu::teacher
