#pragma once

// What the fuzz targets share: a check that says what broke before it stops
// the run (libFuzzer then saves the input), and the small text helpers the
// messages and invariants need.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

[[noreturn]] inline void Broken(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "\n==== broken invariant at %s:%d\n     %s\n", file, line, condition);
    if (!detail.empty())
        std::fprintf(stderr, "     %s\n", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// Bytes as a C string literal would spell them, for messages.
inline std::string Visible(std::string_view bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (u >= 0x20 && u < 0x7F) {
            text += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            text += escape;
        }
    }
    return text + "\"";
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
inline bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(text[i + k]);
            if ((trail & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (trail & 0x3Fu);
        }
        const unsigned smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace fuzzcheck

// Stops the run with the condition and `detail` (a std::string, built only
// when the condition fails) when `condition` does not hold.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzzcheck::Broken(__FILE__, __LINE__, #condition, std::string(detail));                                  \
    } while (false)
