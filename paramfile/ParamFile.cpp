#include "paramfile/ParamFile.h"

#include "engine/CLocaleNumber.h"
#include "paramfile/Cp932.h"

#include <cerrno>
#include <charconv>
#include <cmath>

namespace mireval {

namespace {

// File order: impurities, temperatures, then the host with Mc before the masses.
std::array<double*, kParamFileNumberCount> fileOrderFields(TCarrierParams& p)
{
    return { &p.ND, &p.dED, &p.NA, &p.dEA, &p.ND2, &p.dED2, &p.NA2, &p.dEA2, &p.TStart, &p.TEnd, &p.TStep, &p.Host.Eg0,
        &p.Host.Alpha, &p.Host.Beta, &p.Host.Mc, &p.Host.MeRatio, &p.Host.MhRatio };
}
// Lines 1 to 11 carry a trailing blank before CR LF.
constexpr int kLinesWithTrailingBlank = 11;

bool isSeparator(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Pulls bytes from the stream one token at a time, never more than a token ahead.
class Tokenizer {
public:
    explicit Tokenizer(std::istream& in)
        : m_in(in)
    {
    }

    std::optional<double> readNumber()
    {
        skipSeparators();
        std::string token;
        if (peek() == '+' || peek() == '-')
            token += take();
        int digits = appendDigits(token);
        if (peek() == '.') {
            token += take();
            digits += appendDigits(token);
        }
        if (digits == 0)
            return std::nullopt;
        if (peek() == 'e' || peek() == 'E') {
            token += take();
            if (peek() == '+' || peek() == '-')
                token += take();
            if (appendDigits(token) == 0)
                return std::nullopt; // "1e" is not a number
        }
        if (m_overlong)
            return std::nullopt;

        // A magnitude beyond the double range fails; one below it reads as
        // the nearest denormal or 0, as the C library reads it.
        errno = 0;
        const double value = strtod_l(token.c_str(), nullptr, CLocale());
        if (errno == ERANGE && std::isinf(value))
            return std::nullopt;
        return value;
    }

    std::optional<std::string> readName()
    {
        skipSeparators();
        std::string token;
        while (peek() != EOF && !isSeparator(peek())) {
            if (token.size() == kMaxTokenLength)
                return std::nullopt;
            token += take();
        }
        if (token.empty())
            return std::nullopt;
        return token;
    }

private:
    int peek() { return m_in.peek(); }
    char take() { return static_cast<char>(m_in.get()); }

    void skipSeparators()
    {
        while (isSeparator(peek()))
            m_in.get();
    }

    int appendDigits(std::string& token)
    {
        int count = 0;
        for (; isDigit(peek()); ++count) {
            if (token.size() == kMaxTokenLength) {
                m_overlong = true; // the read fails here; nothing more is consumed
                break;
            }
            token += take();
        }
        return count;
    }

    std::istream& m_in;
    bool m_overlong = false;
};

} // namespace

std::string FileNumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return { buffer, result.ptr };
}

bool WriteParamFile(std::ostream& out, const TCarrierParams& params, const SelectorTexts& names)
{
    TCarrierParams copy = params;
    const auto fields = fileOrderFields(copy);
    for (int line = 1; line <= kParamFileNumberCount; ++line) {
        out << FileNumberText(*fields[static_cast<std::size_t>(line - 1)]);
        if (line <= kLinesWithTrailingBlank)
            out << ' ';
        out << "\r\n";
    }
    for (const std::string& name : names)
        out << Utf8ToCp932(name) << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

ParamFileReadResult ReadParamFile(std::istream& in, TCarrierParams& params)
{
    ParamFileReadResult result;
    Tokenizer tokens(in);
    for (double* field : fileOrderFields(params)) {
        const std::optional<double> value = tokens.readNumber();
        if (!value)
            return result;
        *field = *value;
        ++result.numbersRead;
    }
    for (auto& name : result.names) {
        const std::optional<std::string> token = tokens.readName();
        if (!token)
            return result;
        name = Cp932ToUtf8(*token);
    }
    return result;
}

} // namespace mireval
