#include "sweep/InputChecks.h"

#include <array>
#include <cmath>
#include <string_view>

namespace mireval {

namespace {

struct ImpurityField {
    std::size_t index;     // in input order
    std::string_view name; // as the window labels the box
};

constexpr std::array<ImpurityField, 8> kImpurityFields { {
    { 0, "ドナー密度ND" },
    { 1, "ドナー準位ΔED" },
    { 2, "アクセプタ密度NA" },
    { 3, "アクセプタ準位ΔEA" },
    { 13, "ドナー密度ND2" },
    { 14, "ドナー準位ΔED2" },
    { 15, "アクセプタ密度NA2" },
    { 16, "アクセプタ準位ΔEA2" },
} };

} // namespace

std::optional<InputProblem> FindNegativeImpurityInput(const TCarrierParams& params)
{
    const auto fields = InputOrderFields(params);
    for (const ImpurityField& field : kImpurityFields) {
        if (!(*fields[field.index] >= 0))
            return InputProblem { field.index, std::string(field.name) + "は0以上にしてください" };
    }
    return std::nullopt;
}

bool StepMovesTemperature(double TStart, double TEnd, double TStep)
{
    // The spacing of doubles only grows with T, so the highest temperatures
    // decide. The one just below TEnd is checked too: a step of exactly half
    // the spacing rounds to the even neighbour, which may be T itself.
    const auto moves = [TStep](double T) { return T + TStep != T; };
    const double belowEnd = std::nextafter(TEnd, 0.0);
    return moves(TStart) && moves(TEnd) && moves(belowEnd);
}

} // namespace mireval
