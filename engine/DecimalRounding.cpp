#include "engine/DecimalRounding.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mireval {

namespace {

// Just enough unsigned big-integer arithmetic to compare m·2^a·5^b with
// another such product exactly. Used only when the fast path cannot be sure.
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint64_t value)
    {
        m_words.push_back(static_cast<std::uint32_t>(value));
        m_words.push_back(static_cast<std::uint32_t>(value >> 32));
        trim();
    }

    void multiplySmall(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto& word : m_words) {
            const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry)
            m_words.push_back(static_cast<std::uint32_t>(carry));
    }

    // Multiplies by a 64-bit factor.
    void multiplyWide(std::uint64_t factor)
    {
        multiplyByParts(static_cast<std::uint32_t>(factor), static_cast<std::uint32_t>(factor >> 32));
    }

    void multiplyByPowerOfFive(int exponent)
    {
        constexpr std::uint32_t kFive13 = 1220703125; // 5^13, the largest power below 2^32
        for (; exponent >= 13; exponent -= 13)
            multiplySmall(kFive13);
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent)
            rest *= 5;
        multiplySmall(rest);
    }

    void shiftLeft(int bits)
    {
        const int wordShift = bits / 32;
        const int bitShift = bits % 32;
        if (bitShift) {
            std::uint32_t carry = 0;
            for (auto& word : m_words) {
                const std::uint32_t next = word >> (32 - bitShift);
                word = (word << bitShift) | carry;
                carry = next;
            }
            if (carry)
                m_words.push_back(carry);
        }
        m_words.insert(m_words.begin(), static_cast<std::size_t>(wordShift), 0u);
    }

    friend int compare(const BigUnsigned& a, const BigUnsigned& b)
    {
        if (a.m_words.size() != b.m_words.size())
            return a.m_words.size() < b.m_words.size() ? -1 : 1;
        for (std::size_t i = a.m_words.size(); i-- > 0;) {
            if (a.m_words[i] != b.m_words[i])
                return a.m_words[i] < b.m_words[i] ? -1 : 1;
        }
        return 0;
    }

private:
    // this · (low + high · 2^32), one pass.
    void multiplyByParts(std::uint32_t low, std::uint32_t high)
    {
        if (high == 0) {
            multiplySmall(low);
            return;
        }
        std::vector<std::uint32_t> product(m_words.size() + 2, 0);
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < 2; ++j) {
                const std::uint64_t factor = j == 0 ? low : high;
                const std::uint64_t sum = static_cast<std::uint64_t>(m_words[i]) * factor + product[i + j] + carry;
                product[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            for (std::size_t k = i + 2; carry != 0; ++k) {
                const std::uint64_t sum = static_cast<std::uint64_t>(product[k]) + carry;
                product[k] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
        }
        m_words = std::move(product);
        trim();
    }

    void trim()
    {
        while (m_words.size() > 1 && m_words.back() == 0)
            m_words.pop_back();
    }

    std::vector<std::uint32_t> m_words; // little-endian
};

// 5^exponent, kept for the last few exponents asked for: rounding one value
// compares against three powers of ten, and a column of values near each
// other asks for the same ones again. Far from 1 (1e-4932) a power of five
// has thousands of bits and is the whole cost of a comparison.
const BigUnsigned& powerOfFive(int exponent)
{
    struct Entry {
        int exponent;
        BigUnsigned value;
    };
    constexpr std::size_t kKept = 16;
    thread_local std::vector<Entry> cache;
    for (const Entry& entry : cache) {
        if (entry.exponent == exponent)
            return entry.value;
    }
    BigUnsigned value(1);
    value.multiplyByPowerOfFive(exponent);
    if (cache.size() == kKept)
        cache.erase(cache.begin()); // the oldest
    cache.push_back({ exponent, std::move(value) });
    return cache.back().value;
}

// A non-negative number of the form mantissa · 2^twos · 5^fives.
struct ScaledInteger {
    std::uint64_t mantissa;
    int twos;
    int fives;
};

int compareExactly(ScaledInteger a, ScaledInteger b)
{
    // Move the common factors out so that every exponent is non-negative.
    const int commonTwos = std::min(a.twos, b.twos);
    const int commonFives = std::min(a.fives, b.fives);
    a.twos -= commonTwos;
    b.twos -= commonTwos;
    a.fives -= commonFives;
    b.fives -= commonFives;

    BigUnsigned left = powerOfFive(a.fives), right = powerOfFive(b.fives);
    left.multiplyWide(a.mantissa);
    right.multiplyWide(b.mantissa);
    left.shiftLeft(a.twos);
    right.shiftLeft(b.twos);
    return compare(left, right);
}

// |value| = significand · 2^binaryExponent exactly, the significand a 64-bit integer.
ScaledInteger exactBinary(Extended magnitude)
{
    int binaryExponent = 0;
    const Extended fraction = std::frexp(magnitude, &binaryExponent); // [0.5, 1)
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return { significand, binaryExponent - 64, 0 };
}

// integer · 10^power
ScaledInteger decimal(std::uint64_t integer, int power)
{
    return { integer, power, power };
}

std::uint64_t powerOfTen(int n)
{
    std::uint64_t result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

std::string digitsOf(std::uint64_t value, int count)
{
    std::string text(static_cast<std::size_t>(count), '0');
    for (int i = count - 1; i >= 0; --i, value /= 10)
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return text;
}

// 10^k for |k| <= kPowerTableReach, each the extended value nearest to it.
constexpr int kPowerTableReach = 400;
Extended powerOfTenExtended(int k)
{
    static const auto table = [] {
        std::vector<Extended> powers(2 * kPowerTableReach + 1);
        for (int i = -kPowerTableReach; i <= kPowerTableReach; ++i) {
            const int index = i + kPowerTableReach;
            powers[static_cast<std::size_t>(index)] = std::pow(10.0L, static_cast<Extended>(i));
        }
        return powers;
    }();
    const int index = k + kPowerTableReach;
    return table[static_cast<std::size_t>(index)];
}

// 10^(400 j) for |j| <= 12, the extended value nearest to it.
Extended coarsePowerOfTen(int j)
{
    static const auto table = [] {
        std::vector<Extended> powers(25);
        for (int i = -12; i <= 12; ++i) {
            const int index = i + 12;
            powers[static_cast<std::size_t>(index)] = std::pow(10.0L, static_cast<Extended>(i * kPowerTableReach));
        }
        return powers;
    }();
    const int index = j + 12;
    return table[static_cast<std::size_t>(index)];
}

// Fast path: |value| scaled to about `digits` integer digits in extended
// precision (relative error a few 1e-19, so below 1e-3 absolute for 15
// digits). Rounding to nearest only depends on the distance to the next
// half, so the estimate decides whenever it lies clearly away from one.
// Returns false when unsure.
bool tryRoundFast(Extended magnitude, int digits, std::uint64_t& kept, int& exponent)
{
    if (digits > 15)
        return false;
    // The double logarithm is much cheaper than the extended one; an
    // estimate one off near a power of ten is caught below.
    const bool doubleRange = magnitude > 1e-300L && magnitude < 1e300L;
    const int estimate = 1
        + static_cast<int>(
            doubleRange ? std::floor(std::log10(static_cast<double>(magnitude))) : std::floor(std::log10(magnitude)));
    const int scale = digits - estimate;
    // Beyond the table, a coarse power 10^(400 j) first, so that no
    // intermediate leaves the extended range (10^±4800 are normal numbers);
    // two more roundings keep the error far inside the margin below.
    const int coarse = scale / kPowerTableReach * kPowerTableReach;
    const Extended scaled = coarse == 0
        ? magnitude * powerOfTenExtended(scale)
        : magnitude * coarsePowerOfTen(coarse / kPowerTableReach) * powerOfTenExtended(scale - coarse);
    constexpr Extended kMargin = 1e-2L;
    // rint in the default rounding mode: no x87 control-word switches.
    const Extended nearest = std::rint(scaled);
    if (std::fabs(scaled - nearest) > 0.5L - kMargin)
        return false; // too close to a half
    // A rounded value of 10^digits is a carry the caller handles. Below
    // 10^(digits - 1) the exponent estimate was one too high and a digit
    // would be lost; exactly 10^(digits - 1) may be such a value rounded up
    // (9.99999999999990e-83 to 14 digits, whose double logarithm is -82), so
    // the exact path decides that one too.
    if (nearest <= static_cast<Extended>(powerOfTen(digits - 1)) || nearest > static_cast<Extended>(powerOfTen(digits)))
        return false;
    kept = static_cast<std::uint64_t>(std::llrint(nearest));
    exponent = estimate;
    return true;
}

void roundExactly(Extended magnitude, int digits, std::uint64_t& kept, int& exponent)
{
    const ScaledInteger x = exactBinary(magnitude);

    // Decimal exponent E with 10^(E-1) <= x < 10^E.
    int E = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    while (compareExactly(x, decimal(1, E - 1)) < 0)
        --E;
    while (compareExactly(x, decimal(1, E)) >= 0)
        ++E;

    // q = floor(x / 10^(E - digits)), estimated then corrected exactly.
    const int power = E - digits;
    Extended estimate = magnitude;
    for (int remaining = -power; remaining != 0;) {
        const int chunk = std::clamp(remaining, -4000, 4000);
        estimate *= std::pow(10.0L, static_cast<Extended>(chunk));
        remaining -= chunk;
    }
    const std::uint64_t low = powerOfTen(digits - 1);
    const std::uint64_t high = powerOfTen(digits) - 1;
    std::uint64_t q = std::isfinite(estimate) ? static_cast<std::uint64_t>(
                          std::clamp(std::floor(estimate), static_cast<Extended>(low), static_cast<Extended>(high)))
                                              : low;
    while (q > low && compareExactly(x, decimal(q, power)) < 0)
        --q;
    while (q < high && compareExactly(x, decimal(q + 1, power)) >= 0)
        ++q;

    // Round up when x >= (q + 1/2)·10^power, i.e. 2x >= (2q + 1)·10^power.
    ScaledInteger twice = x;
    ++twice.twos;
    if (compareExactly(twice, decimal(2 * q + 1, power)) >= 0)
        ++q;
    kept = q;
    exponent = E;
}

} // namespace

namespace {

RoundedDecimal roundToDigits(Extended value, int significantDigits, bool allowEstimate)
{
    assert(significantDigits >= 1 && significantDigits <= 18);
    assert(std::isfinite(value));

    RoundedDecimal result;
    result.negative = std::signbit(value) && value != 0;
    if (value == 0) {
        result.zero = true;
        result.digits.assign(static_cast<std::size_t>(significantDigits), '0');
        return result;
    }

    const Extended magnitude = std::fabs(value);
    std::uint64_t kept = 0;
    int exponent = 0;
    if (!allowEstimate || !tryRoundFast(magnitude, significantDigits, kept, exponent))
        roundExactly(magnitude, significantDigits, kept, exponent);

    if (kept == powerOfTen(significantDigits)) { // 9.99… carried into a new digit
        kept /= 10;
        ++exponent;
    }
    result.digits = digitsOf(kept, significantDigits);
    result.exponent = exponent;
    return result;
}

} // namespace

RoundedDecimal RoundToSignificantDigits(Extended value, int significantDigits)
{
    return roundToDigits(value, significantDigits, true);
}

RoundedDecimal RoundToSignificantDigitsExactly(Extended value, int significantDigits)
{
    return roundToDigits(value, significantDigits, false);
}

} // namespace mireval
