#include "ui/ResultCharts.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"
#include "ui/Fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace mireval {

namespace {

constexpr int kRepaintIntervalMs = 30; // about display rate
const QString kFooter = QStringLiteral("温度　1000/T  [1000/K]");
constexpr int kLabelInset = 4; // between a curve's label and the plot's edge [px]

// The reference curves: thin, dashed and muted, so that the results stand out.
const QColor kIntrinsicColour(100, 100, 100);

struct ReferenceDesign {
    const char* name;
    QColor colour;
    int rank; // names of levels that coincide (ΔED2 = 0 puts ED2 on Ec) stack as the levels usually lie
};

const ReferenceDesign kReferenceDesigns[kReferenceCount] = {
    { "Ec", QColor(110, 110, 110), 6 },
    { "Ev", QColor(110, 110, 110), 0 },
    { "Ei", QColor(150, 150, 150), 3 },
    { "ED", QColor(95, 120, 175), 5 },
    { "EA", QColor(175, 120, 85), 1 },
    { "ED2", QColor(130, 150, 200), 4 },
    { "EA2", QColor(200, 150, 115), 2 },
};

// The ionised fractions, in ImpuritySpecies order.
struct IonisedDesign {
    const char* name;
    QColor colour;
};

const IonisedDesign kIonisedDesigns[kSpeciesCount] = {
    { "ND⁺/ND", QColor(210, 30, 30) },
    { "NA⁻/NA", QColor(30, 60, 210) },
    { "ND2⁺/ND2", QColor(230, 130, 0) },
    { "NA2⁻/NA2", QColor(140, 40, 160) },
};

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

TReferenceSeries* referenceCurve(QCustomPlot* chart, const QColor& colour, const QString& name)
{
    auto* curve = new TReferenceSeries(chart->xAxis, chart->yAxis);
    curve->setObjectName(name);
    curve->setName(name);
    curve->setPen(QPen(colour, 1, Qt::DashLine));
    curve->setAdaptiveSampling(true);
    curve->removeFromLegend();
    return curve;
}

// Placed in pixels by placeLabels; hidden until its curve has a point in view.
QCPItemText* curveLabel(QCustomPlot* chart, const QColor& colour, const QString& text)
{
    auto* label = new QCPItemText(chart);
    label->setObjectName(text + QStringLiteral("Label"));
    label->setText(text);
    label->setFont(PixelFont(kGothic, 11));
    label->setColor(colour.darker(130));
    label->setBrush(QColor(255, 255, 255, 150)); // legible over the curves it may cross
    label->setPen(Qt::NoPen);
    label->setPadding(QMargins(1, 0, 1, 0));
    label->position->setType(QCPItemPosition::ptAbsolute);
    label->setVisible(false);
    return label;
}

// The pixel place of the first point of `graph`, from its left or right end,
// whose value the plot shows; none when no point is in view.
std::optional<QPointF> inViewFromEdge(const QCPGraph& graph, bool fromRight)
{
    const QCPAxis* keyAxis = graph.keyAxis();
    const QCPAxis* valueAxis = graph.valueAxis();
    const QCPRange range = valueAxis->range();
    const bool logarithmic = valueAxis->scaleType() == QCPAxis::stLogarithmic;
    // A curve on the plot's border (Ec at its highest) counts as in view.
    const double slack = range.size() * 1e-9;
    const auto inView = [&](const QCPGraphData& point) {
        return (!logarithmic || point.value > 0) && point.value >= range.lower - slack
            && point.value <= range.upper + slack;
    };
    const QCPGraphDataContainer& data = *graph.data();
    const auto place = [&](const QCPGraphData& point) {
        return QPointF(keyAxis->coordToPixel(point.key), valueAxis->coordToPixel(point.value));
    };
    if (fromRight) {
        for (auto it = data.constEnd(); it != data.constBegin();) {
            if (inView(*--it))
                return place(*it);
        }
    } else {
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            if (inView(*it))
                return place(*it);
        }
    }
    return std::nullopt;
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

void TReferenceSeries::Flush()
{
    if (m_queued.isEmpty())
        return;
    // A rising sweep queues falling keys.
    if (m_queued.front().key > m_queued.back().key)
        std::reverse(m_queued.begin(), m_queued.end());
    const bool sorted = std::is_sorted(m_queued.cbegin(), m_queued.cend(), qcpLessThanSortKey<QCPGraphData>);
    data()->add(m_queued, sorted); // into an empty graph: shared, not copied
    m_queued = {};
}

void TReferenceSeries::Clear()
{
    m_queued = {};
    data()->clear();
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

ResultCharts::ResultCharts(std::array<QCustomPlot*, kChartCount> charts, QObject* parent)
    : QObject(parent)
    , m_charts(charts)
{
    for (std::size_t i = 0; i < m_series.size(); ++i)
        m_series[i] = m_charts[i]->graph(0);

    // ni behind n and p, named where the sweep's hottest point is.
    for (std::size_t i = 0; i < m_intrinsic.size(); ++i) {
        QCustomPlot* chart = m_charts[i];
        m_intrinsic[i] = referenceCurve(chart, kIntrinsicColour, QStringLiteral("ni"));
        m_intrinsic[i]->setObjectName(QStringLiteral("Intrinsic%1").arg(i + 1));
        addLabel(
            static_cast<int>(i), m_intrinsic[i], curveLabel(chart, kIntrinsicColour, QStringLiteral("ni")), false, 0);
    }

    // The band edges and levels behind EF, named at the cold end.
    QCustomPlot* levels = m_charts[kChartEF];
    for (std::size_t r = 0; r < kReferenceCount; ++r) {
        const ReferenceDesign& design = kReferenceDesigns[r];
        const QString name = QString::fromLatin1(design.name);
        m_references[r] = referenceCurve(levels, design.colour, QStringLiteral("Reference") + name);
        m_referenceLabels[r] = curveLabel(levels, design.colour, name);
        addLabel(kChartEF, m_references[r], m_referenceLabels[r], true, design.rank);
    }

    // One curve per species, in place of the design's one; the legend names those the run has.
    QCustomPlot* ionisation = m_charts[kChartIonised];
    ionisation->removeGraph(0);
    // A small legend at the right, where the fractions are mostly 0 or 1, letting the curves show through.
    QCPLegend* legend = ionisation->legend;
    legend->setFont(PixelFont(kGothic, 11));
    legend->setIconSize(16, 8);
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(4, 2, 4, 2));
    legend->setBrush(QColor(255, 255, 255, 170));
    legend->setBorderPen(QPen(QColor(150, 150, 150)));
    ionisation->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        const IonisedDesign& design = kIonisedDesigns[s];
        auto* graph = new TReferenceSeries(ionisation->xAxis, ionisation->yAxis);
        graph->setPen(QPen(design.colour, 2));
        graph->setAdaptiveSampling(true);
        graph->setName(QString::fromUtf8(design.name));
        graph->setObjectName(QStringLiteral("Ionised%1").arg(s + 1));
        graph->removeFromLegend();
        m_ionised[s] = graph;
    }

    m_referenceSeries[kChartN] = { m_intrinsic[0] };
    m_referenceSeries[kChartP] = { m_intrinsic[1] };
    m_referenceSeries[kChartEF].assign(m_references.begin(), m_references.end());
    m_referenceSeries[kChartIonised].assign(m_ionised.begin(), m_ionised.end());

    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        if (!m_labels[i].empty())
            connect(m_charts[i], &QCustomPlot::afterLayout, this, [this, i] { placeLabels(static_cast<int>(i)); });
    }
    m_repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ResultCharts::RepaintVisible);
}

void ResultCharts::addLabel(int index, QCPGraph* graph, QCPItemText* text, bool rightEdge, int rank)
{
    text->setPositionAlignment((rightEdge ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    m_labels[static_cast<std::size_t>(index)].push_back({ graph, text, rightEdge, rank });
}

void ResultCharts::PlotPoint(const TSweepPoint& point, const TBandState& band, const TPointDetails& details)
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
    }
    // ni is a reference: it is drawn where it falls and widens no axis.
    for (TReferenceSeries* ni : m_intrinsic)
        ni->Queue(x, details.ni);

    // A level is drawn only for a species the run has; both band edges are in view.
    const auto electronvolts = [](double joules) {
        return static_cast<double>(joules * constants::kJoulesToElectronvolts);
    };
    const std::array<std::optional<double>, kReferenceCount> levels { electronvolts(band.Ec), electronvolts(band.Ev),
        details.Ei, details.ionised[kDonor1] ? std::optional(electronvolts(band.Ed)) : std::nullopt,
        details.ionised[kAcceptor1] ? std::optional(electronvolts(band.Ea)) : std::nullopt,
        details.ionised[kDonor2] ? std::optional(electronvolts(band.Ed2)) : std::nullopt,
        details.ionised[kAcceptor2] ? std::optional(electronvolts(band.Ea2)) : std::nullopt };
    for (std::size_t r = 0; r < kReferenceCount; ++r) {
        if (levels[r])
            m_references[r]->Queue(x, *levels[r]);
    }
    m_yRanges[kChartEF].include(*levels[kEc]);
    m_yRanges[kChartEF].include(*levels[kEv]);

    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (const std::optional<double>& fraction = details.ionised[s])
            m_ionised[s]->Queue(x, *fraction);
    }
    m_xRanges[kChartIonised].include(x);

    m_dirty.fill(true);
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}

void ResultCharts::Clear()
{
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        for (int g = 0; g < m_charts[i]->graphCount(); ++g)
            m_charts[i]->graph(g)->data()->clear();
        for (TReferenceSeries* series : m_referenceSeries[i])
            series->Clear();
        m_xRanges[i] = {};
        m_yRanges[i] = {};
        m_dirty[i] = true;
    }
    for (QCPGraph* graph : m_ionised)
        graph->removeFromLegend();
    m_charts[kChartIonised]->legend->setVisible(false);
    RepaintVisible();
}

void ResultCharts::ShowIntrinsic(bool shown)
{
    for (std::size_t i = 0; i < m_intrinsic.size(); ++i) {
        m_intrinsic[i]->setVisible(shown);
        m_dirty[i] = true;
    }
    RepaintVisible();
}

void ResultCharts::RepaintVisible()
{
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        if (m_dirty[i] && m_charts[i]->isVisible())
            repaint(static_cast<int>(i));
    }
    // Hidden charts stay marked; showing their page repaints them.
    m_repaintTimer.stop();
}

void ResultCharts::Flush()
{
    for (int i = 0; i < kChartCount; ++i)
        flush(i);
}

void ResultCharts::flush(int index)
{
    const auto i = static_cast<std::size_t>(index);
    for (TReferenceSeries* series : m_referenceSeries[i])
        series->Flush();
    if (index != kChartIonised)
        return;
    // The legend names the species the run has.
    bool any = false;
    for (TReferenceSeries* series : m_ionised) {
        if (!series->data()->isEmpty()) {
            series->addToLegend();
            any = true;
        }
    }
    m_charts[i]->legend->setVisible(any);
}

void ResultCharts::repaint(int index)
{
    const auto i = static_cast<std::size_t>(index);
    flush(index);
    auto spread = [](const Range& r, bool logarithmic) {
        if (!r.found)
            return logarithmic ? QCPRange(1, 10) : QCPRange(0, 1);
        if (r.lo < r.hi)
            return QCPRange(r.lo, r.hi);
        return logarithmic ? QCPRange(r.lo / 2, r.hi * 2) : QCPRange(r.lo - 0.5, r.hi + 0.5);
    };
    m_charts[i]->xAxis->setRange(spread(m_xRanges[i], false));
    if (index == kChartIonised)
        m_charts[i]->yAxis->setRange(0, 1); // a fraction
    else
        m_charts[i]->yAxis->setRange(spread(m_yRanges[i], m_charts[i]->yAxis->scaleType() == QCPAxis::stLogarithmic));
    m_charts[i]->replot(QCustomPlot::rpQueuedReplot);
    m_dirty[i] = false;
}

// Runs once the plot is laid out, right before it is drawn: each label sits
// just above its curve where the curve comes into view from the plot's edge,
// and labels that would overlap are moved apart, keeping their order.
void ResultCharts::placeLabels(int index)
{
    const auto i = static_cast<std::size_t>(index);
    const QCPAxisRect* rect = m_charts[i]->axisRect();
    struct Placed {
        const CurveLabel* label;
        double x;      // [px]
        double bottom; // [px]
        double height; // [px]
    };
    std::vector<Placed> placed;
    for (const CurveLabel& label : m_labels[i]) {
        const std::optional<QPointF> anchor =
            label.graph->visible() ? inViewFromEdge(*label.graph, label.rightEdge) : std::nullopt;
        label.text->setVisible(anchor.has_value());
        if (!anchor)
            continue;
        const double x = label.rightEdge ? std::min<double>(anchor->x(), rect->right() - kLabelInset)
                                         : std::max<double>(anchor->x(), rect->left() + kLabelInset);
        placed.push_back({ &label, x, anchor->y() - 1, QFontMetricsF(label.text->font()).height() });
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.bottom > b.bottom || (a.bottom == b.bottom && a.label->rank < b.label->rank);
    });
    for (std::size_t k = 1; k < placed.size(); ++k)
        placed[k].bottom = std::min(placed[k].bottom, placed[k - 1].bottom - placed[k - 1].height);
    double top = rect->top(); // of the free space
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        it->bottom = std::max(it->bottom, top + it->height);
        top = it->bottom;
    }
    for (const Placed& p : placed)
        p.label->text->position->setCoords(p.x, p.bottom);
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

ChartDesign IonisationChartDesign()
{
    return { QStringLiteral("イオン化率の温度依存性"), PixelFont(kMincho, 13, { .bold = true }), QColor(160, 80, 0),
        QStringLiteral("イオン化率"), false, false, false, kIonisedDesigns[kDonor1].colour, QColor(255, 228, 176) };
}

} // namespace mireval
