#pragma once

#include "engine/CarrierTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace mireval {

// The seventeen inputs of a run, in input order: the order of the numbers of
// a parameter file, of the window's boxes and of the terminal tool's options.
enum class InputField {
    ND,
    dED,
    NA,
    dEA,
    TStart,
    TEnd,
    TStep,
    Eg0,
    Alpha,
    Beta,
    MeRatio,
    MhRatio,
    Mc,
    ND2,
    dED2,
    NA2,
    dEA2,
};

inline constexpr std::array<InputField, kInputCount> kInputFields { InputField::ND, InputField::dED, InputField::NA,
    InputField::dEA, InputField::TStart, InputField::TEnd, InputField::TStep, InputField::Eg0, InputField::Alpha,
    InputField::Beta, InputField::MeRatio, InputField::MhRatio, InputField::Mc, InputField::ND2, InputField::dED2,
    InputField::NA2, InputField::dEA2 };

// The field's place in input order.
constexpr std::size_t InputIndex(InputField field)
{
    return static_cast<std::size_t>(field);
}

// The value a field names.
double& FieldOf(TCarrierParams& params, InputField field);
double FieldOf(const TCarrierParams& params, InputField field);

// An impurity density (ND, NA, ND2, NA2): shown in the exponent form.
constexpr bool IsDensityField(InputField field)
{
    return field == InputField::ND || field == InputField::NA || field == InputField::ND2 || field == InputField::NA2;
}

// A value of the host crystal (Eg0 … Mc), which a chosen sample decides.
constexpr bool IsHostField(InputField field)
{
    return field >= InputField::Eg0 && field <= InputField::Mc;
}

// The field's name as the terminal tool's option (without "--") and the
// Python module's keyword: "ND", "dED", "TStart", "MeRatio", …
std::string_view FieldKey(InputField field);

// What the window calls the field's box: "ドナー密度ND", "開始値", …
std::string_view FieldCaption(InputField field);

} // namespace mireval
