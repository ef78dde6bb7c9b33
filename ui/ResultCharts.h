#pragma once

#include "engine/CarrierTypes.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <qcustomplot.h>

namespace mireval {

// A line series that keeps every point, a 0 included, but on a logarithmic
// value axis leaves out of the drawing what that axis cannot show.
class TFastLineSeries : public QCPGraph {
    Q_OBJECT
public:
    TFastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
        const QCPGraphDataContainer::const_iterator& end) const override;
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

// The four charts against 1000/T. Points only add data; the chart on show
// repaints at display rate, a hidden one when it is shown.
class ResultCharts : public QObject {
    Q_OBJECT
public:
    ResultCharts(std::array<QCustomPlot*, 4> charts, QObject* parent);

    void PlotPoint(const TSweepPoint& point);
    void Clear();
    // Repaints every chart that has new data and is on show.
    void RepaintVisible();
    QCPGraph* Series(int index) const { return m_series[static_cast<std::size_t>(index)]; }

private:
    struct Range {
        double lo = 0, hi = 0;
        bool found = false;
        void include(double value);
    };
    void repaint(int index);

    std::array<QCustomPlot*, 4> m_charts;
    std::array<QCPGraph*, 4> m_series {};
    std::array<Range, 4> m_xRanges, m_yRanges;
    std::array<bool, 4> m_dirty {};
    QTimer m_repaintTimer;
};

// The designs of the four charts: n, p, EF, Eg.
std::array<ChartDesign, 4> ChartDesigns();

// Applies a chart's design: title, axes, fonts, colours, gradient, labels.
QCPGraph* SetUpChart(QCustomPlot* chart, const ChartDesign& design);

} // namespace mireval
