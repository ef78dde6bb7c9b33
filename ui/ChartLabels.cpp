#include "ui/ChartLabels.h"

#include "engine/DecimalRounding.h"

#include <cmath>

namespace mireval {

namespace {

    // Drops trailing zeros of a fraction, and the point with them.
    QString trimmedFraction(QString text)
    {
        if (!text.contains(QLatin1Char('.')))
            return text;
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }

} // namespace

QString ExponentPatternLabel(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    const RoundedDecimal rounded = RoundToSignificantDigits(value, 2);
    QString mantissa = QString::fromLatin1(rounded.digits.substr(0, 1).c_str()) + QLatin1Char('.')
        + QString::fromLatin1(rounded.digits.substr(1).c_str());
    QString text = rounded.negative ? QStringLiteral("-") : QString();
    text += trimmedFraction(mantissa) + QLatin1Char('e') + QString::number(rounded.exponent - 1);
    return text;
}

QString FixedPatternLabel(double value)
{
    if (!std::isfinite(value))
        return {};
    QString text = trimmedFraction(QString::number(value, 'f', 2));
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace mireval
