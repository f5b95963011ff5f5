/*
 * Chooses a noun form from the last two digits of a count, ignoring its sign.
 */
#include "core/plural.h"

#include <cstdlib>

namespace dpu {

const QString& pluralForm(long long n, const QString& one, const QString& few, const QString& many)
{
    const long long last2 = std::llabs(n) % 100;
    const long long last = last2 % 10;
    // Tested before the last digit: 111 gives last2 = 11 and needs many, though it ends in 1.
    if (last2 >= 11 && last2 <= 14)
        return many;
    if (last == 1)
        return one;
    return last >= 2 && last <= 4 ? few : many;
}

QString countOf(int n, const QString& one, const QString& few, const QString& many)
{
    return QString::number(n) + u' ' + pluralForm(n, one, few, many);
}

}  // namespace dpu
