#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace mireval::testing {

// Splits a text at `separator`; a trailing separator adds no empty piece.
inline std::vector<std::string> Split(const std::string& text, char separator = '\n')
{
    std::vector<std::string> pieces;
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    return Split(text, '\n');
}

} // namespace mireval::testing
