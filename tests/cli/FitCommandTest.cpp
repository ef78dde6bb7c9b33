#include "cli/SweepCommand.h"
#include "engine/HostTables.h"
#include "measured/CarrierFit.h"
#include "paramfile/ParamFileIo.h"
#include "support/SweepCommandRun.h"
#include "support/SyntheticMeasurement.h"
#include "support/SyntheticTransport.h"
#include "support/TemporaryFolderTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

namespace mireval {
namespace {

using testing::CommandResult;
using testing::RunCommand;

class FitCommandTest : public testing::TemporaryFolderTest {
protected:
    // Si with ND 1e16 at 45 meV and NA 2e15, 30–400 K, with 2 % noise of a fixed seed.
    std::string siliconData()
    {
        TCarrierParams truth;
        truth.Host = HostTable[0];
        truth.ND = 1e16, truth.dED = 45, truth.NA = 2e15, truth.dEA = 45;
        const std::string text =
            testing::MeasurementCsv(testing::SyntheticPoints(truth, false, testing::TenKelvinSteps(), 0.02, 3));
        return write("si.csv", text);
    }

    std::vector<std::string> fit(const std::string& data, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments { "--sample", "Si", "--ND", "3e16", "--dED", "60", "--NA", "5e14", "--dEA",
            "45", "--fit", data, "--free", "ND,dED,NA" };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
};

// --format csv: the fitted inputs with their errors, then χ²/dof and the
// point count; the values near those the data were made from.
TEST_F(FitCommandTest, PrintsTheFittedValuesAsCsv)
{
    const CommandResult run = RunCommand(fit(siliconData(), { "--format", "csv" }));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "parameter,value,stderr,stderr_scaled");
    const double expected[] = { 1e16, 45, 2e15 };
    const char* keys[] = { "ND", "dED", "NA" };
    for (int k = 0; k < 3; ++k) {
        std::getline(lines, line);
        const auto first = line.find(','), second = line.find(',', first + 1), third = line.find(',', second + 1);
        EXPECT_EQ(line.substr(0, first), keys[k]);
        const double value = std::stod(line.substr(first + 1, second - first - 1));
        const std::string error = line.substr(second + 1, third - second - 1);
        EXPECT_NEAR(value, expected[k], 3 * std::stod(error)) << line;
        // No uncertainties in the file: the errors come from the scatter, scaled already.
        EXPECT_EQ(line.substr(third + 1), error) << line;
    }
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("chi2_per_dof,", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), ",,") << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "points,38,,");
    EXPECT_FALSE(std::getline(lines, line)) << "a fit that passes its checks has no warning row: " << line;
}

TEST_F(FitCommandTest, TheReportNamesValuesStopAndResiduals)
{
    const std::string saved = (folder / "fitted.n_p").string();
    const CommandResult run = RunCommand(fit(siliconData(), { "--save", saved }));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    for (const char* part :
        { "フィット (n(T), 38 点)", "  ND = ", "  ΔED = ", "χ²/自由度 = ", "相関:", "残差 (測定 ÷ フィット):" })
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    // --save writes the fitted values.
    TCarrierParams loaded;
    ASSERT_TRUE(LoadParamFile(saved, loaded));
    EXPECT_NEAR(loaded.dED, 45, 1);
    EXPECT_NEAR(loaded.ND / 1e16, 1, 0.05);
}

// Si:P with boron, fitted with NA fixed at 0: the fit converges on wrong
// values, and the report, the CSV, stderr and the exit status all say the
// model does not describe the data; --save still writes what was fitted.
TEST_F(FitCommandTest, AWrongModelWarnsAndExitsWithItsOwnStatus)
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 1e15, truth.dEA = 45;
    std::vector<double> temperatures;
    for (double T = 20; T <= 400; T += 10)
        temperatures.push_back(T);
    const std::string data =
        write("pb.csv", testing::MeasurementCsv(testing::SyntheticPoints(truth, false, temperatures, 0.02, 3), true));
    const std::vector<std::string> arguments { "--sample", "Si", "--ND", "3e16", "--dED", "60", "--NA", "0", "--fit",
        data, "--free", "ND,dED" };
    const std::string warning =
        "mireval-sweep: 警告: フィットはデータを表していません (χ² が大きすぎる、残差が温度の順に偏っている)\n";

    const std::string saved = (folder / "fitted.n_p").string();
    std::vector<std::string> withSave = arguments;
    withSave.insert(withSave.end(), { "--save", saved });
    const CommandResult report = RunCommand(withSave);
    EXPECT_EQ(report.status, kExitFitWarning) << report.err;
    EXPECT_EQ(report.err, warning);
    const std::size_t values = report.out.find("  ND = ");
    for (const char* part : { "\n警告: χ²/自由度 = ", " は自由度 37 では大きすぎます",
             "\n警告: 残差 (測定 ÷ フィット) が", "\n  モデルがデータを表していません。", "(√(χ²/自由度) 倍: ± " }) {
        EXPECT_NE(report.out.find(part), std::string::npos) << part << "\n" << report.out;
        if (std::string(part).find("警告") != std::string::npos) {
            EXPECT_LT(report.out.find(part), values) << "the warnings come before the values";
        }
    }
    TCarrierParams loaded;
    EXPECT_TRUE(LoadParamFile(saved, loaded));

    std::vector<std::string> csv = arguments;
    csv.insert(csv.end(), { "--format", "csv" });
    const CommandResult rows = RunCommand(csv);
    EXPECT_EQ(rows.status, kExitFitWarning);
    EXPECT_EQ(rows.err, warning);
    const std::string tail = "points,39,,\nfit_warning,chi2,,\nfit_warning,runs,,\n";
    ASSERT_GE(rows.out.size(), tail.size());
    EXPECT_EQ(rows.out.substr(rows.out.size() - tail.size()), tail) << rows.out;
}

// A parameter the data do not depend on reads 決まらない with empty fields and
// is left out of the degrees of freedom and the correlations: a second donor
// of 1 cm^-3 beside 1e16, and the level of acceptors that n-type data hold
// all ionised.
TEST_F(FitCommandTest, AParameterWithoutInfluenceReadsUndetermined)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string row, line, correlations;
    };
    const Case cases[] = {
        { { "--ND2", "1", "--dED2", "100", "--NA", "1e13", "--free", "ND,dED,NA,ND2" }, "ND2,,,\n",
            "  ND2 = 決まらない (この値を変えてもモデルがデータの範囲で変わりません)\n",
            "相関:\n            ND    dED     NA\n" },
        { { "--NA", "2e15", "--dEA", "45", "--free", "ND,dED,dEA" }, "dEA,,,\n",
            "  ΔEA = 決まらない (この値を変えてもモデルがデータの範囲で変わりません)\n",
            "相関:\n            ND    dED\n" },
    };
    const std::string data = siliconData(); // n-type, 38 points
    for (const Case& c : cases) {
        std::vector<std::string> arguments { "--sample", "Si", "--ND", "3e16", "--dED", "60", "--fit", data };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult report = RunCommand(arguments);
        EXPECT_EQ(report.status, kExitOk) << report.err;
        const int dof = 38 - static_cast<int>(std::count(c.arguments.back().begin(), c.arguments.back().end(), ','));
        for (const std::string& part : { c.line,
                 "自由度 = " + std::to_string(dof) + " (データが変わらない値 1 個は数えません)\n", c.correlations })
            EXPECT_NE(report.out.find(part), std::string::npos) << part << "\n" << report.out;
        EXPECT_EQ(report.out.find(" ± 0 "), std::string::npos) << report.out;

        arguments.insert(arguments.end(), { "--format", "csv" });
        const CommandResult rows = RunCommand(arguments);
        EXPECT_EQ(rows.status, kExitOk) << rows.err;
        EXPECT_NE(rows.out.find("\n" + c.row), std::string::npos) << rows.out;
    }
}

TEST_F(FitCommandTest, RefusesWhatCannotBeFitted)
{
    const std::string good = siliconData();
    const std::string bad = write("bad.csv", "T,n\n100,1e15\n200,abc\n300,1e16\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        // Without data, the fit's own options given are named (the Hall factor is a run's too).
        { { "--free", "ND" }, "--free: 測定データを --fit で指定してください" },
        { { "--free", "ND", "--hall-factor", "1.2" }, "--free: 測定データを --fit で指定してください" },
        { { "--fit-range", "100,200", "--celsius" }, "--fit-range, --celsius: 測定データを --fit で指定してください" },
        { { "--fit-carrier", "p", "--fit-weights", "equal" },
            "--fit-carrier, --fit-weights: 測定データを --fit で指定してください" },
        { { "--fit-quantity", "UH", "--hall-setup", "30,300,1" },
            "--fit-quantity, --hall-setup: 測定データを --fit で指定してください" },
        { { "--fit", good }, "--fit: フィットする値を --free で指定してください (例: --free ND,dED)" },
        { { "--fit", good, "--free", "ND,Mc" },
            "--free: 'Mc' はフィットできる値ではありません (ND, dED, NA, dEA, ND2, dED2, NA2, dEA2, Eg0, Alpha, Beta, "
            "MeRatio, MhRatio, mun300, mup300, mun_exp, mup_exp)" },
        { { "--fit", good, "--free", "ND", "--fit-range", "abc," }, "--fit-range: 'abc' は数値ではありません" },
        { { "--fit", good, "--free", "ND", "--fit-range=100,inf" }, "--fit-range: 'inf' は有限の数ではありません" },
        { { "--fit", good, "--free", "ND,dED", "--fit-range", "395," },
            "--fit-range: 範囲の中の点は 1 点です (フィットには 3 点以上が要ります)" },
        { { "--fit", good, "--free", "ND", "--fit-weights", "errors" },
            "--fit-weights: errors: 1 番目の点に不確かさがありません "
            "(不確かさで重み付けするには、すべての点に要ります)" },
        { { "--fit", good, "--free", "ND", "--fit-weights", "none" },
            "--fit-weights: 'none' は重みの付け方ではありません (auto, errors, equal)" },
        { { "--fit", good, "--free", "ND,Eg0", "--host-model", "measured" },
            "--free: 'Eg0' は --host-model measured ではフィットできません (measured "
            "は試料の表の測定に基づくバンドを使い、"
            "試料の値を読みません。--host-model standard にしてください)" },
        { { "--fit", good, "--free", "ND,ND" }, "--free: 'ND' が2回あります" },
        { { "--fit", good, "--free", "ND", "--hall-factor", "0" }, "--hall-factor: '0' は0より大きい数ではありません" },
        { { "--fit", good, "--free", "ND", "--fit-carrier", "e" },
            "--fit-carrier: 'e' はキャリアではありません (n, p)" },
        { { "--fit", good, "--free", "ND", "--format", "summary" }, "--fit: 出力形式は table か csv にしてください" },
        { { "--fit", good, "--free", "ND", "--summary" },
            "--fit: --summary, --flags, --columns, --max-points は掃引のためのオプションです" },
        { { "--fit", bad, "--free", "ND" }, bad + ": 3行目: 'abc' は数値ではありません" },
        { { "--fit", (folder / "missing.csv").string(), "--free", "ND" },
            (folder / "missing.csv").string() + ": ファイルが開けませんでした。" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments { "--sample", "Si", "--ND", "1e16", "--dED", "45" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult run = RunCommand(arguments);
        EXPECT_EQ(run.status, kExitBadInput) << c.error;
        EXPECT_EQ(run.err, "mireval-sweep: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Eg0 from Ge data made with 0.70 eV that reach the intrinsic range, from a
// start of 0.66 eV (Ge's own table row otherwise), in the report with its
// unit; only the points of the range and equal weights, as the report says.
TEST_F(FitCommandTest, FitsHostValuesInARangeWithTheWeightsAsked)
{
    std::vector<TMeasuredPoint> points = testing::GermaniumWithGap(0.70, 2);
    points.push_back({ 20, 1, 0.1 }); // garbage below the range
    const std::string data = write("ge.csv", testing::MeasurementCsv(points, true));
    const std::vector<std::string> arguments { "--Eg0", "0.66", "--Alpha", "4.774", "--Beta", "235", "--MeRatio",
        "0.22", "--MhRatio", "0.29", "--Mc", "4", "--ND", "2e14", "--dED", "12", "--fit", data, "--free", "Eg0,ND",
        "--fit-range", "50,", "--fit-weights", "equal" };
    const CommandResult run = RunCommand(arguments);
    ASSERT_TRUE(run.status == kExitOk || run.status == kExitFitWarning) << run.err;
    EXPECT_NE(run.out.find("温度範囲 50 K ≤ T: 34 点のうち 33 点を使いました\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" (等しい重みを指定: 不確かさは使わず、誤差は残差の散らばりから)\n"), std::string::npos);
    const auto at = run.out.find("  Eg(0) = 0.");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(line.find(" eV"), std::string::npos) << line;
    EXPECT_NEAR(std::stod(line.substr(10)), 0.70, 2e-3) << line;

    std::vector<std::string> csv = arguments;
    csv.insert(csv.end(), { "--format", "csv" });
    const CommandResult rows = RunCommand(csv);
    EXPECT_NE(rows.out.find("\npoints,33,,\nfit_range_K,50,,\npoints_given,34,,\nweights,equal,,\n"), std::string::npos)
        << rows.out;
}

// A sample's values fitted are no longer its table row: --save names the
// sample as fitted, beside the fitted values, as the window does.
TEST_F(FitCommandTest, SavedHostValuesAfterAFitNameTheSampleAsFitted)
{
    const std::string data = write("ge.csv", testing::MeasurementCsv(testing::GermaniumWithGap(0.70, 2), true));
    const std::string saved = (folder / "ge-fitted.n_p").string();
    for (const char* free : { "Eg0,ND", "ND" }) {
        const CommandResult run = RunCommand(
            { "--sample", "Ge", "--ND", "2e14", "--dED", "12", "--fit", data, "--free", free, "--save", saved });
        ASSERT_TRUE(run.status == kExitOk || run.status == kExitFitWarning) << run.err;
        TCarrierParams loaded;
        const std::optional<ParamFileReadResult> read = LoadParamFile(saved, loaded);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->names[0].value_or(""), std::string(free) == "ND" ? "Ge" : "Ge(フィット)") << free;
        if (std::string(free) != "ND") {
            EXPECT_NEAR(loaded.Host.Eg0, 0.70, 2e-3);
        }
    }
}

TEST_F(FitCommandTest, CtrlCEndsTheFit)
{
    const CommandResult run = RunCommand(fit(siliconData()), true);
    EXPECT_EQ(run.status, kExitInterrupted);
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace mireval

namespace mireval {
namespace {

// Hall data of p-Ge as a logger writes them (name and unit lines, CR LF, a
// blank line, °C, U_H in mV on 30 mA, 250 mT, 1 mm) and ρ beside them (°C too), both
// from the model with the host's mobilities, μn(300 K) 10 % above the host's.
class TransportFitCommandTest : public testing::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        testing::TemporaryFolderTest::SetUp();
        const TCarrierParams truth = testing::HallGermanium();
        TMobilityModel mobility = HostMobilityModel(1);
        mobility.electrons.mu300 *= 1.1;
        const std::vector<double> T = testing::EvenTemperatures(200, 450, 30);
        const auto model = [&](MeasuredQuantity q) {
            return ModelQuantities(truth, mobility, CarrierStatistics::Boltzmann, HostModel::Standard, 1, q, T);
        };
        const std::vector<double> RH = model(MeasuredQuantity::HallCoefficient);
        const std::vector<double> rho = model(MeasuredQuantity::Resistivity);
        std::string logger = "CASSY Lab 2\r\nTp/\xC2\xB0"
                             "C\tUH/mV\r\n\r\n",
                    resistivity = "T_C,rho_Ohmcm\n";
        // 0.5 % noise of a fixed seed, of the largest |R_H| for R_H.
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0, 0.005);
        const double largest = std::fabs(
            *std::max_element(RH.begin(), RH.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
        char line[96];
        for (std::size_t i = 0; i < T.size(); ++i) {
            const double hall = RH[i] + largest * noise(random);
            std::snprintf(line, sizeof line, "%.10g\t%.10g\r\n", T[i] - 273.15, hall * 30 * 250 / 1e6);
            logger += line;
            std::snprintf(line, sizeof line, "%.10g,%.10g\n", T[i] - 273.15, rho[i] * std::exp(noise(random)));
            resistivity += line;
        }
        uh = write("uh.txt", logger);
        rh = write("rho.csv", resistivity);
    }

    std::vector<std::string> fit(std::vector<std::string> more) const
    {
        std::vector<std::string> arguments { "--sample", "Ge", "--NA", "3e15", "--dEA", "10", "--fit", uh,
            "--fit-quantity", "UH", "--hall-setup", "30,250,1", "--celsius" };
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    std::string uh, rh;
};

// Both files fitted together: the doping and μn(300 K) back, each file named
// with its quantity, R_H's sign change in the data and the fit.
TEST_F(TransportFitCommandTest, FitsAHallVoltageLoggerFileAndResistivityTogether)
{
    const CommandResult report = RunCommand(fit({ "--fit", rh, "--fit-quantity", "rho", "--free", "NA,mun300" }));
    EXPECT_EQ(report.status, kExitOk) << report.err << report.out;
    for (const std::string& part : std::vector<std::string> { "1: " + uh + " — R_H [cm^3/C] (U_H から)、30 点、",
             "2: " + rh + " — ρ [Ω·cm]、30 点、", "R_H の符号が変わる温度 (データ 1): 測定 " })
        EXPECT_NE(report.out.find(part), std::string::npos) << part << "\n" << report.out;

    const CommandResult csv =
        RunCommand(fit({ "--fit", rh, "--fit-quantity", "rho", "--free", "NA,mun300", "--format", "csv" }));
    ASSERT_EQ(csv.status, kExitOk) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    const double expected[] = { 1e15, HostMobilityModel(1).electrons.mu300 * 1.1 };
    for (const double value : expected) {
        std::getline(lines, line);
        const double fitted = std::stod(line.substr(line.find(',') + 1));
        EXPECT_NEAR(fitted / value, 1, 0.02) << line;
    }
    for (const char* row : { "\ndata_1,UH,30,\n", "\ndata_2,rho,30,\n", "\nsign_change_K_1," })
        EXPECT_NE(csv.out.find(row), std::string::npos) << row << "\n" << csv.out;
}

// Bad transport input: one line naming the option or the file's line, exit
// 2, nothing on stdout.
TEST_F(TransportFitCommandTest, RefusesBadQuantitiesSetUpsAndValues)
{
    const std::string negative = write("negative.csv", "T,rho\n300,2\n350,1\n400,-0.5\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<std::string> base { "--sample", "Ge", "--NA", "1e15", "--free", "NA" };
    const Case cases[] = {
        { { "--fit", uh, "--fit-quantity", "UH" },
            "--fit-quantity: UH には --hall-setup I_mA,B_mT,d_mm (電流 mA、磁場 mT、厚さ mm) が要ります" },
        { { "--fit", uh, "--fit-quantity", "mobility" },
            "--fit-quantity: 'mobility' は測定データの量ではありません (n, p, RH, rho, sigma, UH)" },
        { { "--fit", uh, "--fit-quantity", "RH", "--fit-quantity", "rho" },
            "--fit-quantity: 'rho': --fit のファイルごとに1回にしてください" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "30,0,1" },
            "--hall-setup: 磁場 B [mT] '0' は0より大きい有限の数ではありません" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "-30,250,1" },
            "--hall-setup: 電流 I [mA] '-30' は0より大きい有限の数ではありません" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "30,250,inf" },
            "--hall-setup: 厚さ d [mm] 'inf' は0より大きい有限の数ではありません" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "30,250" },
            "--hall-setup: '30,250' は I_mA,B_mT,d_mm の形ではありません (例: --hall-setup 30,250,1)" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "30,250,1,2" },
            "--hall-setup: '30,250,1,2' は I_mA,B_mT,d_mm の形ではありません (例: --hall-setup 30,250,1)" },
        { { "--fit", negative, "--fit-quantity", "rho" },
            negative
                + ": 4行目: 抵抗率 ρ は0より大きくしてください (負や0の ρ はありません。データの欄と量の指定を確かめて"
                  "ください)" },
        { { "--fit", uh, "--fit-quantity", "UH", "--hall-setup", "30,250,1", "--celsius", "--fit", negative,
              "--fit-quantity", "rho" },
            negative
                + ": 4行目: 抵抗率 ρ は0より大きくしてください (負や0の ρ はありません。データの欄と量の指定を確かめて"
                  "ください)" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult run = RunCommand(arguments);
        EXPECT_EQ(run.status, kExitBadInput) << c.error;
        EXPECT_EQ(run.err, "mireval-sweep: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// A real lab run (tests/data/measured/pge-hall-voltage-pc2193.txt, with its
// source): U_H of a p-Ge plate logged in °C while it warms, at I = 30 mA,
// B = 300 mT, d = 1 mm. Freeing the acceptors, the gap and the electrons'
// lattice mobility, the fit must find the plate's doping near the 8.6e14 cm^-3
// its report gives, a gap near Ge's 0.7437 eV (Eg0 of the host row), and lay
// R_H's sign change within a kelvin of where the data cross zero.
TEST(LabHallVoltageFit, PGermaniumPlateOfALabCourse)
{
    const std::string data = std::string(MIREVAL_TEST_DATA_DIR) + "/measured/pge-hall-voltage-pc2193.txt";
    const CommandResult run =
        RunCommand({ "--sample", "Ge", "--mode", "1", "--NA", "1e15", "--dEA", "11", "--fit", data, "--fit-quantity",
            "UH", "--hall-setup", "30,300,1", "--celsius", "--free", "NA,Eg0,mun300", "--format", "csv" });
    // The offset left in U_H (about +2.5 mV at room temperature, growing as the
    // plate's resistance falls) bends the residuals: the fit says so (exit 3).
    ASSERT_EQ(run.status, kExitFitWarning) << run.err;
    std::map<std::string, std::vector<double>> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, field;
        std::getline(fields, name, ',');
        while (std::getline(fields, field, ','))
            rows[name].push_back(std::strtod(field.c_str(), nullptr)); // words and empty fields read as 0
    }
    ASSERT_EQ(rows["points"].at(0), 57);
    EXPECT_NEAR(rows["NA"].at(0), 8.6e14, 0.06 * 8.6e14);
    EXPECT_NEAR(rows["Eg0"].at(0), 0.7437, 0.015);
    // Lattice scattering alone would give μn/μp = 3900/1900 (Ge's row); the
    // plate's R_H asks for a ratio near it.
    EXPECT_GT(rows["mun300"].at(0), 2500);
    EXPECT_LT(rows["mun300"].at(0), 4500);
    const std::vector<double>& signChange = rows["sign_change_K_1"];
    ASSERT_EQ(signChange.size(), 2u);
    EXPECT_NEAR(signChange[0], 273.15 + 105.2, 1.5); // between 104.6 and 107.3 °C in the file
    EXPECT_NEAR(signChange[1], signChange[0], 1.0);
}

} // namespace
} // namespace mireval
