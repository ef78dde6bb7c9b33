// mireval for Python: the sweep, single points, the regime analysis and the
// fit, on the engine the terminal tool runs. Inputs go through the terminal
// tool's own option parser, so that a value is read, checked and refused as
// mireval-sweep reads, checks and refuses it; results come back as NumPy
// arrays filled from C++, one per CSV column, without a Python object per point.
#include "cli/CommandLine.h"
#include "cli/CsvColumns.h"
#include "cli/FitCommand.h"
#include "cli/SweepCommand.h"
#include "cli/TerminalSweepHost.h"
#include "measured/FitReport.h"
#include "measured/MeasuredData.h"
#include "sweep/ConductionVerdict.h"
#include "sweep/PointValidity.h"
#include "sweep/RegimeAnalysis.h"
#include "sweep/RegimeReport.h"
#include "sweep/SampleSolver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace mireval;

namespace {

// Options that make no sense for a function returning arrays.
constexpr std::array kTerminalOnly { "format", "columns", "flags", "summary", "save", "fit", "free", "fit_carrier",
    "hall_factor", "max_points", "help", "version" };
// Options that take whole numbers.
constexpr std::array kWholeNumbers { "mode", "jobs" };

// The keyword arguments as mireval-sweep's options: numbers as the shortest
// text that reads back as the same double (Python's repr), texts as they are.
std::vector<std::string> optionsFrom(const py::kwargs& keywords, const char* function)
{
    std::vector<std::string> arguments;
    for (const auto& [key, value] : keywords) {
        std::string name = py::str(key);
        if (std::find(kTerminalOnly.begin(), kTerminalOnly.end(), name) != kTerminalOnly.end())
            throw py::value_error(std::string(function) + ": '" + name + "' はここでは使えません");
        const bool whole = std::find(kWholeNumbers.begin(), kWholeNumbers.end(), name) != kWholeNumbers.end();
        std::replace(name.begin(), name.end(), '_', '-');
        std::string text;
        if (py::isinstance<py::str>(value))
            text = value.cast<std::string>();
        else if (py::isinstance<py::bool_>(value))
            throw py::type_error(std::string(function) + ": " + name + " takes a number or a text, not a bool");
        else if (whole && py::isinstance<py::int_>(value))
            text = py::str(value);
        else
            text = py::repr(py::float_(py::reinterpret_borrow<py::object>(value))); // ints, floats, NumPy scalars
        arguments.push_back("--" + name);
        arguments.push_back(text);
    }
    return arguments;
}

SweepRequest parsed(std::vector<std::string> arguments)
{
    const CommandLineOutcome outcome = ParseCommandLine(arguments);
    if (!outcome.request)
        throw py::value_error(outcome.error);
    return *outcome.request;
}

// The columns of --columns all, and the flags, filled point by point.
class Columns {
public:
    void Add(const TSweepPoint& point, const TPointDetails& details, PointFlags flags)
    {
        for (std::size_t c = 0; c < kCsvColumnCount; ++c)
            m_values[c].push_back(CsvFieldValue(kCsvColumns[c].column, point, &details));
        m_flags.push_back(FlagsText(flags));
    }

    py::dict Dict(const std::string& verdict) const
    {
        py::dict result;
        for (std::size_t c = 0; c < kCsvColumnCount; ++c) {
            const std::string title(kCsvColumns[c].title);
            if (kCsvColumns[c].column == CsvColumn::steps) {
                py::array_t<long long> steps(static_cast<py::ssize_t>(m_values[c].size()));
                std::transform(m_values[c].begin(), m_values[c].end(), steps.mutable_data(),
                    [](double s) { return static_cast<long long>(s); });
                result[py::str(title)] = steps;
            } else {
                result[py::str(title)] =
                    py::array_t<double>(static_cast<py::ssize_t>(m_values[c].size()), m_values[c].data());
            }
        }
        result["flags"] = flagsArray();
        result["verdict"] = verdict;
        return result;
    }

private:
    // A fixed-width NumPy text array written from C++: UCS-4, ASCII flag names.
    py::array flagsArray() const
    {
        std::size_t width = 1;
        for (const std::string& f : m_flags)
            width = std::max(width, f.size());
        py::array array(py::dtype("<U" + std::to_string(width)),
            std::vector<py::ssize_t> { static_cast<py::ssize_t>(m_flags.size()) });
        auto* cells = static_cast<char32_t*>(array.mutable_data());
        std::fill(cells, cells + m_flags.size() * width, U'\0');
        for (std::size_t i = 0; i < m_flags.size(); ++i)
            std::copy(m_flags[i].begin(), m_flags[i].end(), cells + i * width);
        return array;
    }

    std::array<std::vector<double>, kCsvColumnCount> m_values;
    std::vector<std::string> m_flags;
};

// Runs a parsed sweep without the GIL; every listed sample goes to `listed`.
template <typename Listed> std::string runSweep(const SweepRequest& request, Listed listed)
{
    TerminalSweepHost host(request, nullptr, nullptr);
    host.SetSampleSink(listed);
    TSweepRunEnd end;
    {
        py::gil_scoped_release released;
        const std::atomic<bool> never { false };
        end = RunParsedSweep(request, host, never);
    }
    if (!end.failure.empty())
        throw std::runtime_error("掃引を最後まで終えられませんでした: " + end.failure);
    if (host.End() == SweepEnd::NonPositiveTemperature)
        throw std::runtime_error("温度が0 K以下になったため掃引を止めました");
    return host.Verdict();
}

py::dict sweep(const py::kwargs& keywords)
{
    std::vector<std::string> arguments = optionsFrom(keywords, "mireval.sweep");
    for (const char* fixed : { "--format", "csv", "--columns", "all", "--flags" })
        arguments.emplace_back(fixed);
    const SweepRequest request = parsed(arguments);
    Columns columns;
    const std::string verdict =
        runSweep(request, [&](const TSweepSample& s) { columns.Add(s.point, s.details, s.flags); });
    return columns.Dict(verdict);
}

py::dict solve(
    const py::array_t<double, py::array::c_style | py::array::forcecast>& temperatures, const py::kwargs& keywords)
{
    if (temperatures.ndim() != 1 || temperatures.size() == 0)
        throw py::value_error("mireval.solve: T は温度 [K] の1次元の配列にしてください");
    const double* T = temperatures.data();
    const auto count = static_cast<std::size_t>(temperatures.size());
    const auto [lowest, highest] = std::minmax_element(T, T + count);
    // The range the temperatures span is checked as a sweep over it would be.
    std::vector<std::string> arguments = optionsFrom(keywords, "mireval.solve");
    for (const std::string& range : { std::string("--TStart"), py::repr(py::float_(*lowest)).cast<std::string>(),
             std::string("--TEnd"), py::repr(py::float_(*highest)).cast<std::string>(), std::string("--TStep"),
             py::repr(py::float_(std::max(*highest - *lowest, 1.0))).cast<std::string>() })
        arguments.push_back(range);
    if (std::any_of(T, T + count, [](double t) { return !(t > 0) || !std::isfinite(t); }))
        throw py::value_error("mireval.solve: 温度は0 Kより大きい有限の値にしてください");
    const SweepRequest request = parsed(arguments);

    Columns columns;
    std::string verdict;
    {
        py::gil_scoped_release released;
        TSweepOptions options;
        options.statistics = request.statistics;
        options.hostModel = request.hostModel;
        TSampleSolver solver(request.params, options);
        const TCarrierParams& p = request.params;
        for (std::size_t i = 0; i < count; ++i) {
            const TSweepSample sample = solver.Solve(T[i], p.Host);
            columns.Add(sample.point, sample.details, sample.flags);
            if (const auto v =
                    ConductionVerdict(sample.point.n, sample.point.p, request.dopingMode, p.ND, p.NA, p.ND2, p.NA2))
                verdict = *v;
        }
    }
    return columns.Dict(verdict);
}

// The analysis as a dict: numbers as floats, texts as texts, a value the
// sweep does not reach as None.
py::dict summaryDict(const TRegimeAnalysis& analysis)
{
    py::dict result;
    for (const TSummaryField& field : RegimeSummaryFields(analysis)) {
        const py::str key(std::string(field.key));
        if (field.value.empty()) {
            result[key] = py::none();
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(field.value.c_str(), &end);
        if (end == field.value.c_str() + field.value.size())
            result[key] = number;
        else
            result[key] = field.value;
    }
    return result;
}

py::dict summary(const py::kwargs& keywords)
{
    std::vector<std::string> arguments = optionsFrom(keywords, "mireval.summary");
    arguments.emplace_back("--format");
    arguments.emplace_back("summary-csv");
    const SweepRequest request = parsed(arguments);
    TerminalSweepHost host(request, nullptr, nullptr);
    host.SetSampleSink([](const TSweepSample&) {});
    TSweepRunEnd end;
    TRegimeAnalysis analysis;
    {
        py::gil_scoped_release released;
        const std::atomic<bool> never { false };
        end = RunParsedSweep(request, host, never);
        if (end.failure.empty())
            analysis = AnalyseRegimes(host.RegimeSamples(), request.params, request.statistics, request.hostModel);
    }
    if (!end.failure.empty())
        throw std::runtime_error("掃引を最後まで終えられませんでした: " + end.failure);
    return summaryDict(analysis);
}

// Measured points from arrays: T [K], the density [cm^-3] and, optionally,
// its uncertainty [cm^-3]; the Hall factor applies as to a file.
std::vector<TMeasuredPoint> pointsFrom(const py::tuple& data, double hallFactor)
{
    if (data.size() < 2 || data.size() > 3)
        throw py::value_error("mireval.fit: data は (T, 密度) か (T, 密度, 不確かさ) の配列にしてください");
    using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
    const Array T = data[0].cast<Array>(), density = data[1].cast<Array>();
    const std::optional<Array> uncertainty = data.size() == 3 ? std::optional(data[2].cast<Array>()) : std::nullopt;
    if (T.ndim() != 1 || density.size() != T.size() || (uncertainty && uncertainty->size() != T.size()))
        throw py::value_error("mireval.fit: 配列の長さがそろっていません");
    std::vector<TMeasuredPoint> points;
    for (py::ssize_t i = 0; i < T.size(); ++i) {
        TMeasuredPoint point { T.data()[i], density.data()[i] * hallFactor, std::nullopt };
        if (uncertainty)
            point.uncertainty = uncertainty->data()[i] * hallFactor;
        const bool good = point.T > 0 && std::isfinite(point.T) && point.density > 0 && std::isfinite(point.density)
            && (!point.uncertainty || (*point.uncertainty > 0 && std::isfinite(*point.uncertainty)));
        if (!good)
            throw py::value_error("mireval.fit: " + std::to_string(i + 1)
                + " 番目の点: 温度、密度、不確かさは0より大きい有限の値にしてください");
        points.push_back(point);
    }
    return points;
}

// A float, or None where there is no number.
py::object optionalNumber(const std::optional<double>& value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::dict fit(const py::object& data, const std::vector<std::string>& free, const std::optional<std::string>& carrier,
    double hall_factor, const py::kwargs& keywords)
{
    std::vector<std::string> arguments = optionsFrom(keywords, "mireval.fit");
    std::string joined;
    for (const std::string& key : free)
        joined += (joined.empty() ? "" : ",") + key;
    const bool fromFile = !py::isinstance<py::tuple>(data) && !py::isinstance<py::list>(data);
    const std::string path = fromFile ? py::str(py::module_::import("os").attr("fspath")(data)).cast<std::string>()
                                      : std::string("(arrays)");
    for (const std::string& option : { std::string("--fit"), path, std::string("--free"), joined,
             std::string("--hall-factor"), py::repr(py::float_(hall_factor)).cast<std::string>() })
        arguments.push_back(option);
    if (carrier) {
        arguments.emplace_back("--fit-carrier");
        arguments.push_back(*carrier);
    }
    const SweepRequest request = parsed(arguments);

    std::vector<TMeasuredPoint> points;
    if (fromFile) {
        const TMeasuredRead read = LoadMeasuredFile(path, hall_factor);
        if (read.problem)
            throw py::value_error(path + ": " + read.problem->Text());
        points = read.points;
    } else {
        points = pointsFrom(py::tuple(data), hall_factor);
    }
    if (points.size() <= request.fit->free.size())
        throw py::value_error("点の数 (" + std::to_string(points.size()) + ") が自由な値の数より多くありません");

    TFitResult result;
    {
        py::gil_scoped_release released;
        result = FitCarrierDensity(FitRequestFor(request, std::move(points)));
    }
    py::dict out;
    std::vector<std::string> keys;
    for (const FitParameter p : result.free)
        keys.emplace_back(kFitParameterKeys[static_cast<std::size_t>(p)]);
    const auto n = static_cast<py::ssize_t>(result.values.size());
    py::array_t<double> correlation({ n, n });
    for (py::ssize_t i = 0; i < n; ++i) {
        for (py::ssize_t j = 0; j < n; ++j)
            correlation.mutable_at(i, j) = result.correlation[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
    out["free"] = keys;
    out["values"] = py::array_t<double>(n, result.values.data());
    out["errors"] = py::array_t<double>(n, result.standardErrors.data());
    out["correlation"] = correlation;
    out["undetermined"] = std::vector<bool>(result.undetermined.begin(), result.undetermined.end());
    out["errors_scaled"] = py::array_t<double>(n, result.scaledErrors.data());
    out["chi2_per_dof"] = result.chi2PerDof;
    out["dof"] = result.degreesOfFreedom;
    out["chi2_probability"] = optionalNumber(result.quality.chi2Probability);
    out["runs_probability"] = optionalNumber(result.quality.runsProbability);
    out["warnings"] = FitWarningKeys(result);
    out["warning_text"] = FitWarningTexts(result);
    out["points"] = result.points;
    out["converged"] = result.converged;
    out["iterations"] = result.iterations;
    out["stop_reason"] = result.stopReason;
    out["model"] = py::array_t<double>(static_cast<py::ssize_t>(result.model.size()), result.model.data());
    return out;
}

} // namespace

PYBIND11_MODULE(mireval, module)
{
    module.doc() = R"(Carrier statistics of doped semiconductors: the engine of Mireval.
ドープした半導体のキャリア統計: Mireval の計算部。

Keyword arguments are named like mireval-sweep's options (host_model for
--host-model); numbers may be ints, floats or NumPy scalars. Bad input raises
ValueError with mireval-sweep's own message.
キーワード引数は mireval-sweep のオプションと同じ名前です (--host-model は
host_model)。誤った入力は mireval-sweep と同じ文言の ValueError になります。)";

    module.def("sweep", &sweep, R"(Sweep the temperature from TStart to TEnd by TStep.

Returns a dict of NumPy arrays keyed by the CSV headers of
`mireval-sweep --format csv --columns all` (T_K, n_cm3, p_cm3, EF_eV, ...,
steps), the same doubles it prints (EF rounded once from extended precision);
'flags' (an array of texts) and 'verdict' (the last verdict).
Example: mireval.sweep(sample="Si", ND=1e16, dED=45, TStart=10, TEnd=1000, TStep=10)

温度を TStart から TEnd まで TStep ずつ掃引し、CSV の見出しを鍵とする NumPy
配列の dict を返します。)");
    module.def("solve", &solve, py::arg("T"), R"(Solve charge neutrality at each temperature of the array T [K].

Returns the same dict as sweep(). At a sweep's own temperatures the numbers
equal the sweep's. 配列 T の各温度で電荷中性を解き、sweep() と同じ dict を返します。)");
    module.def("summary", &summary, R"(The regime analysis of a sweep as a dict, keyed as --format summary-csv.

Numbers are floats, texts texts, what the sweep does not reach None.
掃引の温度領域の解析を、--format summary-csv のキーの dict で返します。)");
    module.def("fit", &fit, py::arg("data"), py::arg("free"), py::arg("carrier") = py::none(),
        py::arg("hall_factor") = 1.0, R"(Fit the free inputs (ND, dED, NA, ...) to measured densities.

data: a path to a measured-data file (as mireval-sweep --fit reads it), or a
tuple (T, density) or (T, density, uncertainty) of arrays [K, cm^-3].
carrier: 'n' or 'p' (default: the majority carrier of the start values).
Returns the values, standard errors ('errors'; NaN for a parameter the data
do not depend on), the errors times sqrt(chi2/dof) ('errors_scaled'), the
correlation matrix (NaN rows for such a parameter), 'undetermined', chi2 per
degree of freedom and 'dof' (those parameters not counted), whether it
converged, and the model at the measured temperatures. The checks of the
residuals: 'chi2_probability' (upper tail; None without uncertainties),
'runs_probability' (so few runs of one sign; None with fewer than two of
either sign), 'warnings' (the checks failed below 0.001: 'chi2', 'runs') and
'warning_text' (the same in Japanese, with what it likely means).
測定した密度に自由な値を合わせます。'warnings' が空でなければ、モデルが
データを表していません。)");
}
