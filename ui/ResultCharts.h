#pragma once

#include "engine/CarrierTypes.h"
#include "engine/PointDetails.h"
#include "sweep/SweepSample.h"
#include "ui/ChartExplorer.h"
#include "ui/RunCurvePoints.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <qcustomplot.h>
#include <vector>

namespace mireval {

// A line series that keeps every point, a 0 included, but on a logarithmic
// value axis leaves out of the drawing what that axis cannot show.
class TFastLineSeries : public QCPGraph {
    Q_OBJECT
public:
    TFastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);
    // Its points, unless it draws another's.
    RunCurvePoints* RunPoints() { return data().data() == m_runPoints.data() ? m_runPoints.data() : nullptr; }

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
        const QCPGraphDataContainer::const_iterator& end) const override;

private:
    QSharedPointer<RunCurvePoints> m_runPoints;
};

// A curve drawn beside the results (ni, a level, an ionised fraction). Its
// points wait in a list until its chart is drawn or the run ends, so that a
// hidden chart costs an appended point rather than a graph kept in order.
class TReferenceSeries : public TFastLineSeries {
    Q_OBJECT
public:
    using TFastLineSeries::TFastLineSeries;

    void Queue(double key, double value)
    {
        if (m_queued.isEmpty() && m_queued.capacity() < m_expectedPoints)
            reserveQueue(); // grown by copies, the list of a hidden chart stalls the window
        m_queued.append(QCPGraphData(key, value));
    }
    // Hands the waiting points to the graph: the first make room for
    // `ExpectPoints` points.
    void Flush();
    void Clear();
    void ExpectPoints(int points) { m_expectedPoints = points; }
    // The run has ended: the room kept for more points goes.
    void GiveBackRoom();

private:
    void reserveQueue();
    QVector<QCPGraphData> m_queued;
    int m_expectedPoints = 0;
};

// What one chart shows; the four charts differ only in these.
struct ChartDesign {
    QString title;
    QFont titleFont;
    QColor titleColour;
    QString leftAxisTitle;
    bool logarithmic;
    bool exponentLabels; // "#.#e-##" labels; otherwise "#0.##"
    bool rightAxis;      // the same labels on the right
    QColor seriesColour;
    QColor gradientEnd;
};

// The charts in page order: after the ionised fractions, what a Hall
// experiment measures (ρ, R_H) and the mobilities.
enum ChartIndex {
    kChartN,
    kChartP,
    kChartEF,
    kChartEg,
    kChartIonised,
    kChartResistivity,
    kChartHall,
    kChartMobility,
    kChartCount
};

// The reference energies drawn behind EF, in the order of their curves.
enum ReferenceLevel { kEc, kEv, kEi, kED, kEA, kED2, kEA2, kReferenceCount };

// The layer of a chart that holds the curves kept from earlier runs; the
// fitted view takes them in too.
inline const QString kKeptCurvesLayer = QStringLiteral("pinned");

// The charts against 1000/T: n, p, EF and Eg with their references (ni, the
// band edges, the intrinsic and impurity levels), the ionised fractions, ρ,
// |R_H| (R_H < 0 a curve of its own) and μn with μp.
// Points only add data; the chart on show repaints at display rate, a hidden
// one when it is shown.
class ResultCharts : public QObject {
    Q_OBJECT
public:
    ResultCharts(std::array<QCustomPlot*, kChartCount> charts, QObject* parent);

    // A sample: its point on the four result curves, its references, its
    // ionised fractions and, when it has them, its transport quantities.
    void PlotPoint(const TSweepSample& sample);
    void Clear();
    // The run about to start has about `points` points (0: not known): each
    // curve makes room for them all with its first.
    void ExpectPoints(int points);
    // Repaints every chart that has new data and is on show.
    void RepaintVisible();
    // Hands every waiting point to its graph, shown or not, and gives back
    // the room kept for more: the run has ended.
    void Flush();
    // Shows or hides the ni curves of the n and p charts.
    void ShowIntrinsic(bool shown);
    // Fits the chart's ranges to its data again, and has them follow new
    // data from then on: the user's own view of it is given up.
    void ShowWhole(int index);
    // Whether the chart's ranges are fitted to its data, rather than left
    // where the user dragged or zoomed them.
    bool FollowsData(int index) const { return !chart(index).ownView; }
    // The separator of the readout's numbers, as the grid writes them.
    void SetDecimalSeparator(char separator) { m_separator = separator; }

    // n, p, EF, Eg; ρ, |R_H| where R_H ≥ 0, μn.
    QCPGraph* Series(int index) const { return chart(index).series; }
    QCPGraph* HallNegative() const { return m_hallNegative; } // |R_H| where R_H < 0
    QCPGraph* HoleMobility() const { return m_holeMobility; } // μp
    // What a transport chart says when the run has no mobilities.
    QCPItemText* TransportNote(int index) const { return chart(index).note; }
    QCPGraph* Reference(ReferenceLevel level) const { return m_references[static_cast<std::size_t>(level)]; }
    QCPItemText* ReferenceLabel(ReferenceLevel level) const
    {
        return m_referenceLabels[static_cast<std::size_t>(level)];
    }
    // ni on the n chart (0) and on the p chart (1).
    QCPGraph* Intrinsic(int index) const { return m_intrinsic[static_cast<std::size_t>(index)]; }
    QCPGraph* Ionised(ImpuritySpecies species) const { return m_ionised[static_cast<std::size_t>(species)]; }
    // The mark on the point nearest the mouse, and what that point is.
    QCPItemTracer* Tracer(int index) const { return chart(index).explorer->Tracer(); }
    QCPItemText* Readout(int index) const { return chart(index).explorer->Text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Range {
        double lo = 0, hi = 0;
        bool found = false;
        void include(double value);
        bool operator==(const Range&) const = default;
    };
    // A text naming a curve where it meets the left or right edge of the plot.
    struct CurveLabel {
        QCPGraph* graph;
        QCPItemText* text;
        bool rightEdge;
        int rank; // among curves at the same height, the higher rank is named higher
    };
    void repaint(int index);
    void makeRoom(const std::optional<TTransport>& transport);
    void placeIonisedLegend();
    void flush(int index);
    // The ranges of the kept curves, worked out again only when they change.
    struct Chart;
    void includeKeptCurves(Chart& c, Range& x, Range& y);
    void fitRanges(int index);
    void findMarkers(const Chart& c, Range& x, Range& y) const;
    void followMarkers(int index);
    void placeLabels(int index);
    void addLabel(int index, QCPGraph* graph, QCPItemText* text, bool rightEdge, int rank);
    void setUpExploring(int index);
    // The curve the readout follows: the result's, on the ionisation chart the
    // first with points, on the R_H chart the sign's nearest `key`.
    const QCPGraph* readoutGraph(int index, double key) const;
    QString readoutText(int index, double key, double value) const;
    // The transport charts: their second curves and notes; a sample's points.
    void setUpTransport();
    void plotTransport(double x, const std::optional<TTransport>& transport);
    void addTransportPoint(int index, QCPGraph* graph, double x, double value);
    void showTransportNote(bool shown);
    QStringList transportReadout(int index, double key) const;

    // What the class keeps of one chart.
    struct Chart {
        QCustomPlot* plot = nullptr;
        QCPGraph* series = nullptr;                // the result's curve; none on the ionisation chart
        std::vector<QCPGraph*> others;             // the result's further curves (R_H < 0, μp)
        QCPItemText* note = nullptr;               // why a transport chart is empty
        std::vector<TReferenceSeries*> references; // whose waiting points a repaint hands over
        std::vector<CurveLabel> labels;
        Range x, y;                              // of this run's data: the fitted view
        bool dirty = false;                      // new data since the last repaint
        bool ownView = false;                    // dragged or zoomed: not fitted to new data
        std::vector<const QCPGraph*> keptGraphs; // the kept curves whose ranges keptX, keptY are
        Range keptX, keptY;
        Range markerX, markerY;            // of the markers the ranges were last fitted to
        ChartExplorer* explorer = nullptr; // zoom, drag and the readout of the point under the mouse
    };
    Chart& chart(int index) { return m_charts[static_cast<std::size_t>(index)]; }
    const Chart& chart(int index) const { return m_charts[static_cast<std::size_t>(index)]; }

    std::array<Chart, kChartCount> m_charts;
    std::array<TReferenceSeries*, kReferenceCount> m_references {};
    std::array<QCPItemText*, kReferenceCount> m_referenceLabels {};
    std::array<TReferenceSeries*, 2> m_intrinsic {};
    std::array<TReferenceSeries*, kSpeciesCount> m_ionised {};
    QCPGraph* m_hallNegative = nullptr;
    QCPGraph* m_holeMobility = nullptr;
    int m_expectedPoints = 0;        // of the run: room for them comes with the first point
    bool m_transportMissing = false; // a point of this run came without mobilities
    double m_valenceEdge = 0;        // Ev of the run [eV]: the zero of the engine's energies
    bool m_fitting = false;          // the ranges are being fitted, not moved by the user
    bool m_placeLegend = false;      // the fractions' legend looks for its place at the next repaint
    char m_separator = '.';
    QTimer m_repaintTimer;
};

// The designs of the four charts: n, p, EF, Eg.
std::array<ChartDesign, 4> ChartDesigns();

// The designs of the transport charts: ρ, |R_H| (its R_H ≥ 0 curve), μ (its μn curve).
std::array<ChartDesign, 3> TransportChartDesigns();

// The design of the chart of ionised fractions.
ChartDesign IonisationChartDesign();

// Applies a chart's design: title, axes, fonts, colours, gradient, labels.
QCPGraph* SetUpChart(QCustomPlot* chart, const ChartDesign& design);

} // namespace mireval
