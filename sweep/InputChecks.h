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

} // namespace mireval
