#include "sweep/CsvText.h"

#include "engine/PhysicalConstants.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

namespace mireval {
namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

TEST(CsvPointsText, IsTheHeaderThenALinePerPoint)
{
    EXPECT_EQ(CsvPointsText({}), "T_K,n_cm3,p_cm3,EF_eV,Eg_eV\n");

    TSweepPoint cold;
    cold.T = 10;
    cold.n = 1e22; // m^-3
    cold.p = 0;
    cold.EF = 1.0L / 3;
    cold.Eg = 1.1699268;
    TSweepPoint hot = cold;
    hot.T = 1000;
    hot.n = std::numeric_limits<double>::infinity();
    const std::vector<TSweepPoint> points { cold, hot };
    EXPECT_EQ(CsvPointsText(points),
        "T_K,n_cm3,p_cm3,EF_eV,Eg_eV\n"
        "10,1e+16,0,0.333333333333333333342,1.1699268\n"
        "1000,inf,0,0.333333333333333333342,1.1699268\n");
}

// Every field reads back as the value it was written from: the doubles
// exactly, EF as the same extended value.
TEST(CsvPointsText, KeepsFullPrecision)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> exponent(-300, 300);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<TSweepPoint> points(500);
    for (TSweepPoint& point : points) {
        point.T = 1 + 999 * unit(random);
        point.n = std::pow(10.0, exponent(random));
        point.p = std::pow(10.0, exponent(random));
        point.EF = static_cast<Extended>(unit(random)) * 1.2L + static_cast<Extended>(unit(random)) * 1e-17L;
        point.Eg = 0.5 + unit(random);
    }
    const std::vector<std::string> lines = Split(CsvPointsText(points), '\n');
    ASSERT_EQ(lines.size(), points.size() + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i + 1], ',');
        ASSERT_EQ(fields.size(), kCsvPointFieldCount) << lines[i + 1];
        const TSweepPoint& point = points[i];
        EXPECT_EQ(std::strtod(fields[0].c_str(), nullptr), point.T) << lines[i + 1];
        EXPECT_EQ(std::strtod(fields[1].c_str(), nullptr), static_cast<double>(PerCubicCentimetre(point.n)));
        EXPECT_EQ(std::strtod(fields[2].c_str(), nullptr), static_cast<double>(PerCubicCentimetre(point.p)));
        EXPECT_EQ(std::strtold(fields[3].c_str(), nullptr), point.EF) << lines[i + 1];
        EXPECT_EQ(std::strtod(fields[4].c_str(), nullptr), point.Eg) << lines[i + 1];
    }
}

} // namespace
} // namespace mireval
