#pragma once

#include "engine/BisectionWalk.h"

namespace mireval {

// Evaluates a few levels near `guess` [J] to enclose the neutral point between
// two known outcomes, as narrowly as the rounding of the charges allows: a
// secant on ln(negative / positive), kept inside what is already known. What
// it learns goes into `known`; false when an evaluation gives no number or
// contradicts another (the plain bisection must then run).
bool SearchBracket(const TChargeBalance& balance, Extended guess, TKnownOutcomes& known);

} // namespace mireval
