/*
 * Reads numbers from loosely written text and rounds them to integers. Val() gathers the
 * characters that form a number in a small state machine and only then converts them, in a C
 * locale that is made once and shared. toInt32() rounds with roundHalfEven() and clamps the result
 * to the integer's range.
 */
#include "platform/Numbers.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace ctl {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The C locale's conversion: its decimal point is "." whatever the locale of the process.
double toDouble(const std::string& number)
{
    return strtod_l(number.c_str(), nullptr, cLocale());
}
} // namespace

locale_t cLocale()
{
    // Made at the first call and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

double Val(QStringView text)
{
    // Gather the characters that form the number, blanks removed, then convert them.
    std::string number;
    enum class State { Sign, Mantissa, ExpSign, ExpDigits } state = State::Sign;
    bool point = false;
    bool digits = false;
    std::size_t beforeExponent = 0;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        // A character outside Latin-1 becomes 0 here, which fits no state and so ends the number.
        const char ch = c.toLatin1();
        if (state == State::Sign && (ch == '+' || ch == '-')) {
            number += ch;
            state = State::Mantissa;
        } else if ((state == State::Sign || state == State::Mantissa) && ch >= '0' && ch <= '9') {
            number += ch;
            digits = true;
            state = State::Mantissa;
        } else if ((state == State::Sign || state == State::Mantissa) && ch == '.' && !point) {
            number += ch;
            point = true;
            state = State::Mantissa;
        } else if (state == State::Mantissa && digits && (ch == 'e' || ch == 'E')) {
            // Remembers where the exponent began until a digit confirms it. "12e+" is cut back to
            // "12" below, while "12e+3" sets this to 0 and stays whole.
            beforeExponent = number.size();
            number += 'e';
            state = State::ExpSign;
        } else if (state == State::ExpSign && (ch == '+' || ch == '-')) {
            number += ch;
            state = State::ExpDigits;
        } else if ((state == State::ExpSign || state == State::ExpDigits) && ch >= '0' && ch <= '9') {
            number += ch;
            state = State::ExpDigits;
            beforeExponent = 0;
        } else {
            break;
        }
    }
    // A sign or a point alone is no number: "-." gives 0.
    if (!digits)
        return 0.0;
    // An exponent letter without digits is no part of the number.
    if ((state == State::ExpSign || state == State::ExpDigits) && beforeExponent != 0)
        number.resize(beforeExponent);
    const double value = toDouble(number);
    return value == 0.0 ? 0.0 : value; // no negative zero
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    // Only an exact half gets here. For -2.5 the floor is -3, which is odd, so the result is -2;
    // for 2.5 the floor 2 is even and stays.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {
// The limits are compared as doubles before the cast, because converting a double outside the
// integer's range is undefined. NaN, which no comparison would catch, becomes 0.
template <typename T> T clampRounded(double value)
{
    const double r = roundHalfEven(value);
    if (std::isnan(r))
        return 0;
    if (r <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
} // namespace

int32_t toInt32(double value)
{
    return clampRounded<int32_t>(value);
}

} // namespace ctl
