#pragma once
// One person typed several ways is one person: the key under which the
// journal, its summary, the teacher's filters and the class list match names
// and groups. What was typed is still what is shown; only the matching folds.

#include <QString>

namespace dpu {

// Folds case, the apostrophe's look-alikes (U+0027, U+2019, U+02BC, U+2018,
// U+0060, U+00B4), runs of blanks and outer blanks, and the Latin letters a
// keyboard left in the wrong layout puts among Cyrillic ones (a c e i o p x,
// and their capitals) to one form. "Дем'ян", "Дем’ян" and "дем ʼян " differ
// only in the last point; "Iван" with a Latin I is "Іван".
QString nameKey(const QString& text);

}  // namespace dpu
