// The measured host model's doping laws as the terminal tool shows them: they
// belong to the dopant, stop where their measurements stop, and a fit that
// moves a level keeps them.
#include "cli/SweepCommand.h"
#include "support/SweepCommandRun.h"
#include "support/TemporaryFolderTest.h"
#include "support/TextLines.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace mireval {
namespace {

using testing::CommandResult;
using testing::RunCommand;

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One CSV row of Si:P under the measured model.
std::vector<std::string> PointRow(const std::vector<std::string>& more)
{
    const CommandResult run = RunCommand(
        Joined({ "--sample", "Si", "--mode", "0", "--host-model", "measured", "--format", "csv", "--flags" }, more));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    return testing::Split(testing::Lines(run.out).at(1), ',');
}

std::map<std::string, std::string> SummaryOf(const std::vector<std::string>& arguments)
{
    const CommandResult run = RunCommand(Joined(arguments, { "--format", "summary-csv" }));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    std::map<std::string, std::string> fields;
    for (const std::string& line : testing::Lines(run.out)) {
        const std::vector<std::string> cells = testing::Split(line, ',');
        if (cells.size() >= 2)
            fields[cells[0]] = cells[1];
    }
    return fields;
}

// Cold Si:P below its Mott density has no free electrons to speak of (the
// band tail's share once left 2.0e6, 4.1e9 and 8.1e12 cm^-3 at 4 K), and its
// freeze-out slope reads the level it was given (once 15.5 and 3.9 meV).
// Where the law's level fall is not measured (1e18 below 300 K), the points
// say so and the slope is not fitted from them.
TEST(MeasuredDopingLaw, ColdInsulatingSiliconFreezesOut)
{
    struct Case {
        const char* ND;
        bool measured; // the law is negligible or measured at the freeze-out's temperatures
    };
    for (const Case c :
        { Case { "1e15", true }, Case { "1e16", true }, Case { "1e17", true }, Case { "1e18", false } }) {
        const std::vector<std::string> doping { "--ND", c.ND, "--dED", "45" };
        const auto cold = PointRow(Joined(doping, { "--TStart", "4", "--TEnd", "4", "--columns", "n" }));
        EXPECT_LT(std::stod(cold.at(0)), 1.0) << c.ND;
        const auto at100K = PointRow(Joined(doping, { "--TStart", "100", "--TEnd", "100", "--columns", "n" }));
        EXPECT_EQ(at100K.back() == "unmeasured", !c.measured) << c.ND << ": " << at100K.back();

        auto fields = SummaryOf(Joined({ "--sample", "Si", "--mode", "0", "--host-model", "measured", "--TStart", "2",
                                           "--TEnd", "1000", "--TStep", "1" },
            doping));
        if (c.measured) {
            EXPECT_NEAR(std::stod(fields.at("level_estimate_meV")), 45, 0.2) << c.ND;
        } else {
            EXPECT_EQ(fields.at("level_estimate_meV"), "") << c.ND;
            EXPECT_GT(std::stoi(fields.at("freeze_out_left_out_flagged")), 0) << c.ND;
        }
    }
}

// The law belongs to the dopant: naming it keeps the law for a level of
// another value, and naming the dopant the level names changes nothing.
TEST(MeasuredDopingLaw, TheDopantOptionsNameTheLawsDopant)
{
    const std::vector<std::string> point { "--TStart", "300", "--TEnd", "300", "--columns", "n,ionD1", "--ND",
        "2.2e18" };
    EXPECT_EQ(PointRow(Joined(point, { "--dED", "45", "--donor", "P" })), PointRow(Joined(point, { "--dED", "45" })));
    EXPECT_EQ(PointRow(Joined(point, { "--dED", "45", "--donor", "p" })), PointRow(Joined(point, { "--dED", "45" })));
    const auto lawless = PointRow(Joined(point, { "--dED", "44.99" }));
    const auto lawful = PointRow(Joined(point, { "--dED", "44.99", "--donor", "P" }));
    EXPECT_NE(lawless, lawful);
    // Half the level at Nref, and a band tail: more ionised than without.
    EXPECT_GT(std::stod(lawful.at(1)), std::stod(lawless.at(1)) + 0.05);
}

TEST(MeasuredDopingLaw, TheDopantOptionsRefuseNamesTheHostDoesNotList)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        { { "--sample", "Si", "--donor", "B" },
            "mireval-sweep: --donor: 'B' はこの試料のドナーではありません (Sb, Li, P, As, Bi)\n" },
        { { "--sample", "GaAs", "--acceptor2", "B" },
            "mireval-sweep: --acceptor2: 'B' はこの試料のアクセプタではありません (C, Be, Mg, Zn)\n" },
        { { "--sample", "Si", "--donor2", "" },
            "mireval-sweep: --donor2: '' はこの試料のドナーではありません (Sb, Li, P, As, Bi)\n" },
    };
    for (const Case& c : cases) {
        const CommandResult run = RunCommand(c.arguments);
        EXPECT_EQ(run.status, kExitBadInput);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(
        RunCommand({ "--sample", "GaAs", "--donor", "si", "--ND", "1e16", "--TStart", "300", "--TEnd", "300" }).status,
        kExitOk);
}

class MeasuredDopingLawFit : public testing::TemporaryFolderTest { };

// Freeing ΔED once moved the level off 45 meV by a few parts in 1e8 and with
// it switched the law off: ND 2.66e18 at χ²/dof 2448, reported as converged.
TEST_F(MeasuredDopingLawFit, AFittedLevelKeepsItsDopantsLaw)
{
    const std::vector<std::string> model { "--sample", "Si", "--dED", "45", "--NA", "1e16", "--dEA", "45",
        "--host-model", "measured" };
    const CommandResult made = RunCommand(
        Joined(model, { "--ND", "1e18", "--TStart", "50", "--TEnd", "600", "--format", "csv", "--columns", "T,n" }));
    ASSERT_EQ(made.status, kExitOk) << made.err;
    const std::string data = write("si-p-1e18.csv", made.out);

    const CommandResult fit =
        RunCommand(Joined(model, { "--ND", "5e17", "--fit", data, "--free", "ND,dED", "--format", "csv" }));
    ASSERT_EQ(fit.status, kExitOk) << fit.err;
    const auto lines = testing::Lines(fit.out);
    const auto nd = testing::Split(lines.at(1), ','), level = testing::Split(lines.at(2), ',');
    ASSERT_EQ(nd.at(0), "ND");
    ASSERT_EQ(level.at(0), "dED");
    EXPECT_NEAR(std::stod(nd.at(1)) / 1e18, 1, 1e-6);
    EXPECT_NEAR(std::stod(level.at(1)), 45, 1e-6);
}

} // namespace
} // namespace mireval
