#pragma once

#include <QRect>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <locale.h>

namespace ctl {

// The number a text starts with: blanks are skipped wherever they stand, then a sign, digits,
// one "." and an exponent are read as far as they form a number. 0 when the text holds none.
// Never NaN; a value beyond the double range reads as +/- infinity.
double Val(QStringView text);

// The C locale, for the C library's conversions that must not follow the process's locale.
locale_t cLocale();

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// roundHalfEven brought into the range of a 32-bit integer (infinity to its limits).
int32_t toInt32(double value);

// Plain decimal text: no sign for non-negative values, no blank, leading zero or separator.
inline QString numText(long long value)
{
    return QString::number(value);
}

// 15 twips are one pixel.
constexpr int twips(int tw)
{
    return (tw + (tw >= 0 ? 7 : -7)) / 15;
}
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace ctl
