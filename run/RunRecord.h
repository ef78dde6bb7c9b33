#pragma once

#include "engine/CarrierStatistics.h"
#include "engine/CarrierTypes.h"
#include "engine/HostModel.h"
#include "engine/Mobility.h"
#include "sweep/PointValidity.h"
#include "sweep/RegimeAnalysis.h"
#include "sweep/SweepSample.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mireval {

// What a run keeps of every listed sample, by its row: what the result table
// shows of it and what the regime analysis reads. The window's grid shows its
// rows from it, and the window, the terminal tool, a scan and the Python
// module analyse a run from it, never from the rows they showed.
class RunRecord {
public:
    // A new run of `params`: the record is emptied (its memory too) and room
    // is made for `expectedPoints`, when it is known. With the run's lattice
    // terms the analysis also finds where R_H changes sign and ρ peaks.
    void Begin(const TCarrierParams& params, CarrierStatistics statistics, HostModel hostModel,
        std::size_t expectedPoints = 0, std::optional<TMobilityInputs> mobility = std::nullopt);
    // The sample, in its row (sample.row, from 1).
    void Add(const TSweepSample& sample);
    // Empties the record and gives its memory back.
    void Clear();

    bool Empty() const { return m_rows.empty(); }
    // The temperature of the last listed sample [K] (0 when empty): where a
    // stopped run's record ends.
    double LastT() const { return m_regimes.empty() ? 0 : m_regimes.back().T; }
    // Whether row `row` (from 1) holds a listed sample.
    bool Listed(int row) const;
    // The listed sample of row `row` as the table shows it (its steps not kept).
    TSweepPoint Point(int row) const;
    PointFlags Flags(int row) const;
    // Every listed sample, in row order.
    std::vector<TSweepPoint> Points() const;
    std::vector<TRegimeSample> Samples() const;
    // The mobilities, σ, ρ and R_H (r_H = 1) of row `row` from its carriers
    // and ionised impurities, with the mobility model of the host the last
    // sample was solved with; none without a model or a listed sample.
    std::optional<TTransport> Transport(int row) const;

    // The regime analysis of the samples so far. With a sample chosen, the
    // host values are those the last sample was solved with, and so is the
    // mobility model (none for host values by hand without every lattice
    // term); samples that brought their ρ and R_H are read as they are.
    TRegimeAnalysis Analyse() const;

    // What the record holds for a row [bytes].
    static constexpr std::size_t BytesPerRow() { return sizeof(Row) + sizeof(TRegimeSample); }

private:
    // A row as the grid shows it, by the hundred thousand: EF in the ten
    // bytes of its extended format, and no padding (35 bytes, not 48).
    struct [[gnu::packed]] Row {
        double n = 0, p = 0, Eg = 0;
        std::uint64_t efSignificand = 0;
        std::uint16_t efSignExponent = 0;
        bool listed = false;
    };
    const Row* listedRow(int row) const;

    TCarrierParams m_params;
    CarrierStatistics m_statistics = CarrierStatistics::Boltzmann;
    HostModel m_hostModel = HostModel::Standard;
    ImpuritySpecies m_majority = kDonor1;
    THostParams m_lastHost;
    std::optional<TMobilityInputs> m_mobility;
    std::optional<TMobilityModel> m_mobilityModel; // m_mobility over m_lastHost's row, when it resolves
    void resolveMobility();
    std::vector<Row> m_rows; // m_rows[r - 1] is row r
    // What the analysis reads of row r, with the temperature of the row, in
    // place: the analysis takes no copy of a run's points. A row not listed
    // has temperature 0.
    std::vector<TRegimeSample> m_regimes;
};

} // namespace mireval
