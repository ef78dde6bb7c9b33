#pragma once

#include "engine/CarrierTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace mireval {

// An input the model cannot take, with the words to tell the user.
struct InputProblem {
    std::size_t field;   // index in input order (InputOrderFields)
    std::string message; // "ドナー密度NDは0以上にしてください"
};

// The first impurity density or level below 0 (or not a number), in input
// order. A negative density would count as charge of the other sign, a
// negative level would put the impurity outside the gap.
std::optional<InputProblem> FindNegativeImpurityInput(const TCarrierParams& params);

// Whether adding a positive step moves every temperature a sweep from TStart
// to TEnd can visit. Far from 0 a double is coarse: 1e17 + 1 is 1e17, and a
// sweep whose temperature stops moving would list the same point for ever.
bool StepMovesTemperature(double TStart, double TEnd, double TStep);

} // namespace mireval
