#include "engine/NumberText.h"

#include "engine/DecimalRounding.h"

#include <cmath>
#include <cstdlib>

namespace mireval {

namespace {

    // Infinities and NaN cannot be rounded; they get the platform's plain words.
    bool nonFiniteText(Extended value, std::string& text)
    {
        if (std::isnan(value))
            text = "NAN";
        else if (std::isinf(value))
            text = value < 0 ? "-INF" : "INF";
        else
            return false;
        return true;
    }

    void appendExponent(std::string& text, int exponent, bool alwaysSigned)
    {
        text += 'E';
        if (exponent < 0)
            text += '-';
        else if (alwaysSigned)
            text += '+';
        text += std::to_string(std::abs(exponent));
    }

} // namespace

std::string GeneralText(Extended value, int significantDigits, char separator)
{
    std::string text;
    if (nonFiniteText(value, text))
        return text;

    const RoundedDecimal rounded = RoundToSignificantDigits(value, significantDigits);
    if (rounded.zero)
        return "0";

    std::string digits = rounded.digits;
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());
    const int E = rounded.exponent;

    if (rounded.negative)
        text += '-';
    if (E >= -3 && E <= significantDigits) {
        if (E <= 0) {
            text += '0';
        } else {
            text.append(digits, 0, static_cast<std::size_t>(std::min(E, count)));
            if (count < E)
                text.append(static_cast<std::size_t>(E - count), '0');
        }
        if (count > E) {
            text += separator;
            if (E < 0)
                text.append(static_cast<std::size_t>(-E), '0');
            text.append(digits, static_cast<std::size_t>(std::max(E, 0)));
        }
    } else {
        text += digits[0];
        if (count > 1) {
            text += separator;
            text.append(digits, 1);
        }
        appendExponent(text, E - 1, false);
    }
    return text;
}

std::string ExponentText(Extended value, int significantDigits, char separator)
{
    std::string text;
    if (nonFiniteText(value, text))
        return text;

    const RoundedDecimal rounded = RoundToSignificantDigits(value, significantDigits);
    if (rounded.negative)
        text += '-';
    text += rounded.digits[0];
    text += separator;
    text.append(rounded.digits, 1);
    appendExponent(text, rounded.zero ? 0 : rounded.exponent - 1, true);
    return text;
}

} // namespace mireval
