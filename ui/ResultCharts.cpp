#include "ui/ResultCharts.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"
#include "ui/Fonts.h"

#include <cmath>
#include <limits>

namespace mireval {

namespace {

constexpr int kRepaintIntervalMs = 30; // about display rate
const QString kFooter = QStringLiteral("温度　1000/T  [1000/K]");

// Log ticks with "#.#e-##" labels.
class ExponentLogTicker : public QCPAxisTickerLog {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::fromStdString(ExponentPatternText(tick));
    }
};

// Linear ticks with "#0.##" labels.
class FixedTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::fromStdString(FixedPatternText(tick));
    }
};

// Linear ticks with "#.#e-##" labels.
class ExponentTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::fromStdString(ExponentPatternText(tick));
    }
};

void styleAxis(QCPAxis* axis)
{
    axis->setNumberFormat(QStringLiteral("g")); // labels exactly as the tickers write them
    axis->setTickLabelFont(PixelFont(kMincho, 12));
    axis->setLabelFont(PixelFont(kMincho, 15, { .bold = true }));
    axis->setLabelColor(Qt::black);
}

} // namespace

TFastLineSeries::TFastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
}

void TFastLineSeries::getOptimizedLineData(QVector<QCPGraphData>* lineData,
    const QCPGraphDataContainer::const_iterator& begin, const QCPGraphDataContainer::const_iterator& end) const
{
    QCPGraph::getOptimizedLineData(lineData, begin, end);
    if (valueAxis()->scaleType() != QCPAxis::stLogarithmic)
        return;
    // A NaN breaks the line, so a 0 (holes frozen out) is simply not drawn.
    for (QCPGraphData& point : *lineData) {
        if (!(point.value > 0))
            point.value = std::numeric_limits<double>::quiet_NaN();
    }
}

QCPGraph* SetUpChart(QCustomPlot* chart, const ChartDesign& design)
{
    chart->setNoAntialiasingOnDrag(true);
    chart->setBackground(QBrush([&] {
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, design.gradientEnd);
        return gradient;
    }()));
    chart->axisRect()->setBackground(Qt::NoBrush); // transparent back wall
    chart->legend->setVisible(false);

    auto* title = new QCPTextElement(chart, design.title, design.titleFont);
    title->setTextColor(design.titleColour);
    chart->plotLayout()->insertRow(0);
    chart->plotLayout()->addElement(0, 0, title);

    QCPAxis* x = chart->xAxis;
    QCPAxis* y = chart->yAxis;
    styleAxis(x);
    styleAxis(y);
    x->setLabel(kFooter);
    y->setLabel(design.leftAxisTitle);

    QSharedPointer<QCPAxisTicker> ticker;
    if (design.logarithmic) {
        y->setScaleType(QCPAxis::stLogarithmic);
        auto logTicker = QSharedPointer<ExponentLogTicker>::create();
        logTicker->setLogBase(10);
        logTicker->setSubTickCount(0);
        ticker = logTicker;
    } else if (design.exponentLabels) {
        ticker = QSharedPointer<ExponentTicker>::create();
    } else {
        ticker = QSharedPointer<FixedTicker>::create();
    }
    y->setTicker(ticker);
    if (design.rightAxis) {
        chart->yAxis2->setVisible(true);
        styleAxis(chart->yAxis2);
        chart->yAxis2->setTicker(ticker);
        QObject::connect(y, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), chart->yAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    }

    auto* series = new TFastLineSeries(x, y);
    series->setPen(QPen(design.seriesColour, 2));
    series->setLineStyle(QCPGraph::lsLine);
    series->setScatterStyle(QCPScatterStyle::ssNone);
    series->setAdaptiveSampling(true);
    return series;
}

void ResultCharts::Range::include(double value)
{
    if (!std::isfinite(value))
        return;
    if (!found) {
        lo = hi = value;
        found = true;
        return;
    }
    lo = std::min(lo, value);
    hi = std::max(hi, value);
}

ResultCharts::ResultCharts(std::array<QCustomPlot*, 4> charts, QObject* parent)
    : QObject(parent)
    , m_charts(charts)
{
    for (std::size_t i = 0; i < m_charts.size(); ++i)
        m_series[i] = m_charts[i]->graph(0);
    m_repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ResultCharts::RepaintVisible);
}

void ResultCharts::PlotPoint(const TSweepPoint& point)
{
    const double x = 1000 / point.T;
    const std::array<double, 4> y { static_cast<double>(PerCubicCentimetre(point.n)),
        static_cast<double>(PerCubicCentimetre(point.p)), static_cast<double>(point.EF), point.Eg };
    for (std::size_t i = 0; i < 4; ++i) {
        m_series[i]->addData(x, y[i]);
        m_xRanges[i].include(x);
        // A logarithmic axis can only span the positive values.
        if (i >= 2 || y[i] > 0)
            m_yRanges[i].include(y[i]);
        m_dirty[i] = true;
    }
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}

void ResultCharts::Clear()
{
    for (std::size_t i = 0; i < 4; ++i) {
        m_series[i]->data()->clear();
        m_xRanges[i] = {};
        m_yRanges[i] = {};
        m_dirty[i] = true;
    }
    RepaintVisible();
}

void ResultCharts::RepaintVisible()
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (m_dirty[i] && m_charts[i]->isVisible())
            repaint(static_cast<int>(i));
    }
    // Hidden charts stay marked; showing their page repaints them.
    m_repaintTimer.stop();
}

void ResultCharts::repaint(int index)
{
    const auto i = static_cast<std::size_t>(index);
    auto spread = [](const Range& r, bool logarithmic) {
        if (!r.found)
            return logarithmic ? QCPRange(1, 10) : QCPRange(0, 1);
        if (r.lo < r.hi)
            return QCPRange(r.lo, r.hi);
        return logarithmic ? QCPRange(r.lo / 2, r.hi * 2) : QCPRange(r.lo - 0.5, r.hi + 0.5);
    };
    m_charts[i]->xAxis->setRange(spread(m_xRanges[i], false));
    m_charts[i]->yAxis->setRange(spread(m_yRanges[i], m_charts[i]->yAxis->scaleType() == QCPAxis::stLogarithmic));
    m_charts[i]->replot(QCustomPlot::rpQueuedReplot);
    m_dirty[i] = false;
}

std::array<ChartDesign, 4> ChartDesigns()
{
    return { {
        { QStringLiteral("電子濃度の温度依存性"), PixelFont(kMincho, 12), Qt::red, QStringLiteral("n(T)  [cm^-3]"),
            true, true, false, Qt::red, QColor(255, 202, 216) },
        { QStringLiteral("正孔濃度の温度依存性"), PixelFont(kGothic, 12), Qt::blue, QStringLiteral("p(T)  [cm^-3]"),
            true, true, false, Qt::blue, QColor(128, 255, 255) },
        { QStringLiteral("フェルミ準位の温度依存性"), PixelFont(kMincho, 13, { .bold = true }), QColor(0, 128, 0),
            QStringLiteral("EF  [eV]"), false, false, false, QColor(0, 128, 128), QColor(177, 252, 173) },
        { QStringLiteral("バンドギャップの温度依存性"), PixelFont(kMincho, 13, { .bold = true }), QColor(128, 0, 128),
            QStringLiteral("Eg  [eV]"), false, false, true, QColor(255, 0, 255), QColor(236, 176, 235) },
    } };
}

} // namespace mireval
