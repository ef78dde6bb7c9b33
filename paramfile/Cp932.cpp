#include "paramfile/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace mireval {

namespace {

// One iconv descriptor per conversion; closed when the conversion ends.
// A C library without the code page 932 tables (a stripped installation)
// gives no descriptor: then only ASCII converts, the rest is replaced.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (available())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `input`; each unconvertible or incomplete sequence is
    // skipped by `skipLength` bytes and replaced by `replacement`.
    std::string convert(
        std::string_view input, std::string_view replacement, std::size_t (*skipLength)(std::string_view rest))
    {
        if (!available())
            return asciiOnly(input, replacement, skipLength);
        std::string output;
        char buffer[256];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: an invalid or truncated sequence at `in`.
            const std::size_t skip = std::min(inLeft, skipLength({ in, inLeft }));
            output.append(replacement);
            in += skip;
            inLeft -= skip;
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // reset shift state
        }
        return output;
    }

private:
    bool available() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    static std::string asciiOnly(
        std::string_view input, std::string_view replacement, std::size_t (*skipLength)(std::string_view rest))
    {
        std::string output;
        for (std::size_t i = 0; i < input.size();) {
            if (static_cast<unsigned char>(input[i]) < 0x80) {
                output += input[i++];
                continue;
            }
            output.append(replacement);
            i += std::max<std::size_t>(1, skipLength(input.substr(i)));
        }
        return output;
    }

    iconv_t m_handle;
};

// Length of the UTF-8 sequence that starts `rest` (1 for a stray byte).
std::size_t utf8SequenceLength(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead < 0xF8)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    length = std::min(length, rest.size()); // a sequence cut off at the end counts whole
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// Code page 932 lead bytes take a trail byte; when the pair is invalid the
// lead byte alone is dropped so that an ASCII trail byte survives.
std::size_t cp932SequenceLength(std::string_view)
{
    return 1;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8)
{
    Converter converter("CP932", "UTF-8");
    return converter.convert(utf8, "?", utf8SequenceLength);
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    Converter converter("UTF-8", "CP932");
    return converter.convert(cp932, "\xEF\xBF\xBD", cp932SequenceLength);
}

} // namespace mireval
