#pragma once
// The Ukrainian plural rule, for every count a message or a page shows.

#include <QString>

namespace dpu {

// The form of the noun for n: one (1, 21, 101), few (2-4, 22-24) or many
// (0, 5-20, 25-30, 111-114 ...).
const QString& pluralForm(long long n, const QString& one, const QString& few, const QString& many);

// "1 відповідь", "2 відповіді", "5 відповідей": n with the form for it.
QString countOf(int n, const QString& one, const QString& few, const QString& many);
inline QString countOf(int n, const char* one, const char* few, const char* many)
{
    return countOf(n, QString::fromUtf8(one), QString::fromUtf8(few), QString::fromUtf8(many));
}

}  // namespace dpu
