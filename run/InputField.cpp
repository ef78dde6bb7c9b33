#include "run/InputField.h"

namespace mireval {

namespace {

struct FieldNames {
    std::string_view key;
    std::string_view caption;
};

// In input order.
constexpr std::array<FieldNames, kInputCount> kFieldNames { {
    { "ND", "ドナー密度ND" },
    { "dED", "ドナー準位ΔED" },
    { "NA", "アクセプタ密度NA" },
    { "dEA", "アクセプタ準位ΔEA" },
    { "TStart", "開始値" },
    { "TEnd", "終了値" },
    { "TStep", "増加幅" },
    { "Eg0", "Eg(0)" },
    { "Alpha", "α" },
    { "Beta", "β" },
    { "MeRatio", "電子の有効質量" },
    { "MhRatio", "正孔の有効質量" },
    { "Mc", "伝導帯の等価な谷の数Mc" },
    { "ND2", "ドナー密度ND2" },
    { "dED2", "ドナー準位ΔED2" },
    { "NA2", "アクセプタ密度NA2" },
    { "dEA2", "アクセプタ準位ΔEA2" },
} };

} // namespace

double FieldOf(const TCarrierParams& params, InputField field)
{
    return FieldOf(const_cast<TCarrierParams&>(params), field); // read only
}

double& FieldOf(TCarrierParams& params, InputField field)
{
    switch (field) {
    case InputField::ND:
        return params.ND;
    case InputField::dED:
        return params.dED;
    case InputField::NA:
        return params.NA;
    case InputField::dEA:
        return params.dEA;
    case InputField::TStart:
        return params.TStart;
    case InputField::TEnd:
        return params.TEnd;
    case InputField::TStep:
        return params.TStep;
    case InputField::Eg0:
        return params.Host.Eg0;
    case InputField::Alpha:
        return params.Host.Alpha;
    case InputField::Beta:
        return params.Host.Beta;
    case InputField::MeRatio:
        return params.Host.MeRatio;
    case InputField::MhRatio:
        return params.Host.MhRatio;
    case InputField::Mc:
        return params.Host.Mc;
    case InputField::ND2:
        return params.ND2;
    case InputField::dED2:
        return params.dED2;
    case InputField::NA2:
        return params.NA2;
    case InputField::dEA2:
        break;
    }
    return params.dEA2;
}

std::string_view FieldKey(InputField field)
{
    return kFieldNames[InputIndex(field)].key;
}

std::string_view FieldCaption(InputField field)
{
    return kFieldNames[InputIndex(field)].caption;
}

} // namespace mireval
