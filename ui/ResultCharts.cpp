#include "ui/ResultCharts.h"

#include "engine/NumberText.h"
#include "engine/PhysicalConstants.h"
#include "run/LargeBuffer.h"
#include "ui/ChartExplorer.h"
#include "ui/ChartMargins.h"
#include "ui/Fonts.h"
#include "ui/LegendStyle.h"
#include "ui/RectangleClip.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace mireval {

namespace {

constexpr int kRepaintIntervalMs = 50; // 20 times a second: live, at half the cost of display rate
const QString kFooter = QStringLiteral("温度　1000/T  [1000/K]");
constexpr int kLabelInset = 4; // between a curve's label and the plot's edge [px]
// A fitted density axis reaches this far below the curve's maximum, and not
// below kLowestDensity: a frozen-out carrier falls through hundreds of
// decades that would flatten the rest of the curve.
constexpr double kDensitySpan = 1e40;
constexpr double kLowestDensity = 1e-10; // [cm^-3]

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

RunCurvePoints* runPointsOf(QCPGraph& graph)
{
    auto* series = qobject_cast<TFastLineSeries*>(&graph);
    return series ? series->RunPoints() : nullptr;
}

} // namespace

TFastLineSeries::TFastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis)
    , m_runPoints(QSharedPointer<RunCurvePoints>::create())
{
    setData(m_runPoints);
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

void TReferenceSeries::reserveQueue()
{
    m_queued.reserve(m_expectedPoints);
    MapForWriting(m_queued.data(), static_cast<std::size_t>(m_queued.capacity()) * sizeof(QCPGraphData));
}

void TReferenceSeries::Flush()
{
    if (m_queued.isEmpty())
        return;
    // A rising sweep queues falling keys.
    if (m_queued.front().key > m_queued.back().key)
        std::reverse(m_queued.begin(), m_queued.end());
    const bool sorted = std::is_sorted(m_queued.cbegin(), m_queued.cend(), qcpLessThanSortKey<QCPGraphData>);
    // A hidden chart's curve gets the whole run at once at its end: its list
    // is taken as it is. A curve on show gets a few points at every repaint:
    // they go to the room it makes with its first, and the list is used again.
    RunCurvePoints* points = RunPoints();
    const bool whole = data()->isEmpty() && 2 * m_queued.size() >= m_expectedPoints;
    if (points && sorted && !whole) {
        points->MakeRoom(m_expectedPoints);
        points->AddSorted(m_queued);
        m_queued.clear();
        return;
    }
    data()->add(m_queued, sorted); // into an empty graph: shared, not copied
    m_queued = {};
}

void TReferenceSeries::GiveBackRoom()
{
    m_queued = {};
    if (RunCurvePoints* points = RunPoints())
        points->GiveBackRoom();
    else
        data()->squeeze(true, true);
}

void TReferenceSeries::Clear()
{
    m_queued = {};
    data()->set({}, true); // clear() would keep the capacity of a fine sweep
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
{
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        m_charts[i].plot = charts[i];
        if (i != kChartIonised)
            m_charts[i].series = charts[i]->graph(0);
    }

    // ni behind n and p, named where the sweep's hottest point is. Both
    // charts draw the same points: the p chart's curve shares the n chart's.
    for (std::size_t i = 0; i < m_intrinsic.size(); ++i) {
        QCustomPlot* plot = m_charts[i].plot;
        m_intrinsic[i] = referenceCurve(plot, kIntrinsicColour, QStringLiteral("ni"));
        m_intrinsic[i]->setObjectName(QStringLiteral("Intrinsic%1").arg(i + 1));
        addLabel(
            static_cast<int>(i), m_intrinsic[i], curveLabel(plot, kIntrinsicColour, QStringLiteral("ni")), false, 0);
    }
    m_intrinsic[1]->setData(m_intrinsic[0]->data());

    // The band edges and levels behind EF, named at the cold end.
    QCustomPlot* levels = m_charts[kChartEF].plot;
    for (std::size_t r = 0; r < kReferenceCount; ++r) {
        const ReferenceDesign& design = kReferenceDesigns[r];
        const QString name = QString::fromLatin1(design.name);
        m_references[r] = referenceCurve(levels, design.colour, QStringLiteral("Reference") + name);
        m_referenceLabels[r] = curveLabel(levels, design.colour, name);
        addLabel(kChartEF, m_references[r], m_referenceLabels[r], true, design.rank);
    }
    // Ec is the band gap above Ev = 0: the Eg chart's points already. Ev is
    // a straight line across the sweep, drawn from its two ends (flush).
    m_references[kEc]->setData(m_charts[kChartEg].series->data());

    // One curve per species, in place of the design's one; the legend names those the run has.
    QCustomPlot* ionisation = m_charts[kChartIonised].plot;
    ionisation->removeGraph(0);
    // Styled as every chart's legend; placeIonisedLegend finds it a corner.
    ApplyLegendStyle(*ionisation->legend);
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

    // What each chart's repaint hands over; the shared ni queues on the n chart only.
    m_charts[kChartN].references = { m_intrinsic[0] };
    m_charts[kChartP].references = { m_intrinsic[0] };
    m_charts[kChartEF].references = { m_references[kEi], m_references[kED], m_references[kEA], m_references[kED2],
        m_references[kEA2] };
    m_charts[kChartIonised].references.assign(m_ionised.begin(), m_ionised.end());
    setUpTransport();

    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        if (!m_charts[i].labels.empty())
            connect(m_charts[i].plot, &QCustomPlot::afterLayout, this, [this, i] { placeLabels(static_cast<int>(i)); });
    }
    m_repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ResultCharts::RepaintVisible);
    for (int i = 0; i < kChartCount; ++i) {
        setUpExploring(i);
        connect(m_charts[static_cast<std::size_t>(i)].plot, &QCustomPlot::beforeReplot, this,
            [this, i] { followMarkers(i); });
    }
    ionisation->installEventFilter(this); // its legend finds its place again at a new size
}

// Zoom, drag, double-click and the readout as on every chart; a view the
// user moved is kept while points come in.
void ResultCharts::setUpExploring(int index)
{
    Chart& c = chart(index);
    QCustomPlot* plot = c.plot;
    ChartExplorer::Readout readout { [this, index](double key) { return readoutGraph(index, key); },
        [this, index](double key, double value) { return readoutText(index, key, value); } };
    c.explorer = new ChartExplorer(*plot, index + 1, std::move(readout), this);
    for (QCPAxis* axis : { plot->xAxis, plot->yAxis }) {
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, &c] {
            if (!m_fitting)
                c.ownView = true;
        });
    }
    connect(c.explorer, &ChartExplorer::WholeAsked, this, [this, index] { ShowWhole(index); });
}

// The fractions' legend goes to the first corner (lower left first: at high
// temperature every species is ionised) where it hides no part of a curve,
// or else where it hides the least. Done at the first repaint after a run has
// ended or the chart has changed size, not point by point.
void ResultCharts::placeIonisedLegend()
{
    QCustomPlot* plot = m_charts[kChartIonised].plot;
    if (!plot->legend->visible())
        return;
    plot->replot(QCustomPlot::rpImmediateRefresh); // the axis rectangle as it is now
    const QRectF box = plot->axisRect()->rect();
    const QSizeF size = plot->legend->minimumOuterSizeHint();
    const Qt::Alignment corners[] = { Qt::AlignLeft | Qt::AlignBottom, Qt::AlignRight | Qt::AlignBottom,
        Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignVCenter };
    const auto place = [&](Qt::Alignment corner) {
        const double left = corner & Qt::AlignLeft ? box.left() : box.right() - size.width();
        const double top = corner & Qt::AlignTop ? box.top()
            : corner & Qt::AlignBottom           ? box.bottom() - size.height()
                                                 : box.center().y() - size.height() / 2;
        return QRectF(QPointF(left, top), size);
    };
    const auto hidden = [&](const QRectF& legend) {
        int segments = 0;
        for (const TReferenceSeries* series : m_ionised) {
            const QCPGraphDataContainer& data = *series->data();
            for (auto it = data.constBegin(); it != data.constEnd() && it + 1 != data.constEnd(); ++it) {
                const QPointF a(plot->xAxis->coordToPixel(it->key), plot->yAxis->coordToPixel(it->value));
                const QPointF b(plot->xAxis->coordToPixel((it + 1)->key), plot->yAxis->coordToPixel((it + 1)->value));
                segments += SegmentInside(a, b, legend).has_value();
            }
        }
        return segments;
    };
    Qt::Alignment best = corners[0];
    int fewest = std::numeric_limits<int>::max();
    for (const Qt::Alignment corner : corners) {
        const int count = hidden(place(corner));
        if (count < fewest) {
            fewest = count;
            best = corner;
        }
        if (count == 0)
            break;
    }
    plot->axisRect()->insetLayout()->setInsetAlignment(0, best);
}

bool ResultCharts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_charts[kChartIonised].plot) {
        m_placeLegend = true;
        chart(kChartIonised).dirty = true;
        QTimer::singleShot(0, this, [this] { RepaintVisible(); });
    }
    return QObject::eventFilter(watched, event);
}

void ResultCharts::ShowWhole(int index)
{
    chart(index).ownView = false;
    repaint(index);
}

const QCPGraph* ResultCharts::readoutGraph(int index, double key) const
{
    if (index == kChartHall) {
        // The sign's curve whose point lies nearest the mouse.
        const auto distance = [key](const QCPGraph* graph) {
            const QCPGraphDataContainer& data = *graph->data();
            if (data.isEmpty())
                return std::numeric_limits<double>::infinity();
            const auto at = data.findBegin(key, false);
            double nearest = at == data.constEnd() ? std::numeric_limits<double>::infinity() : at->key - key;
            if (at != data.constBegin())
                nearest = std::min(std::fabs(nearest), key - (at - 1)->key);
            return std::fabs(nearest);
        };
        return distance(m_hallNegative) < distance(chart(index).series) ? m_hallNegative : chart(index).series;
    }
    if (index != kChartIonised)
        return chart(index).series;
    for (const TReferenceSeries* series : m_ionised) {
        if (!series->data()->isEmpty())
            return series;
    }
    return nullptr;
}

// The texts of the grid: T and 1000/T in its general form, the value in its
// column's form (n and p as exponents).
QString ResultCharts::readoutText(int index, double key, double value) const
{
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    QStringList lines = TemperatureReadoutLines(key, m_separator);
    switch (index) {
    case kChartN:
        lines << QStringLiteral("n(T)[cm^-3] = ") + text(TableExponentText(value, m_separator));
        break;
    case kChartP:
        lines << QStringLiteral("p(T)[cm^-3] = ") + text(TableExponentText(value, m_separator));
        break;
    case kChartEF:
        lines << QStringLiteral("EF[eV] = ") + text(TableGeneralText(value, m_separator));
        break;
    case kChartEg:
        lines << QStringLiteral("Eg[eV] = ") + text(TableGeneralText(value, m_separator));
        break;
    case kChartResistivity:
    case kChartHall:
    case kChartMobility:
        lines << transportReadout(index, key);
        break;
    default:
        // Every species the run has, at the same temperature.
        for (std::size_t s = 0; s < kSpeciesCount; ++s) {
            const QCPGraphDataContainer& data = *m_ionised[s]->data();
            const auto at = data.findBegin(key, false);
            if (at != data.constEnd() && at->key == key)
                lines << QString::fromUtf8(kIonisedDesigns[s].name) + QStringLiteral(" = ")
                        + text(TableGeneralText(at->value, m_separator));
        }
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

void ResultCharts::addLabel(int index, QCPGraph* graph, QCPItemText* text, bool rightEdge, int rank)
{
    text->setPositionAlignment((rightEdge ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    chart(index).labels.push_back({ graph, text, rightEdge, rank });
}

void ResultCharts::PlotPoint(const TSweepSample& sample)
{
    const TSweepPoint& point = sample.point;
    const TPointDetails& details = sample.details;
    if (m_expectedPoints > 0)
        makeRoom(details.transport);
    const double x = 1000 / point.T;
    const std::array<double, 4> y { static_cast<double>(PerCubicCentimetre(point.n)),
        static_cast<double>(PerCubicCentimetre(point.p)), static_cast<double>(point.EF), point.Eg };
    for (std::size_t i = 0; i < y.size(); ++i) {
        Chart& c = m_charts[i];
        c.series->addData(x, y[i]);
        c.x.include(x);
        // A logarithmic axis can only span the positive values.
        if (i >= 2 || y[i] > 0)
            c.y.include(y[i]);
    }
    // ni is a reference: it is drawn where it falls and widens no axis.
    m_intrinsic[0]->Queue(x, details.ni);

    // A level is drawn only for a species the run has; both band edges are in
    // view (Ec with the Eg chart's points, Ev from the sweep's ends).
    const auto electronvolts = [](double joules) {
        return static_cast<double>(joules * constants::kJoulesToElectronvolts);
    };
    const TBandState& band = sample.band;
    m_references[kEi]->Queue(x, details.Ei);
    const std::array<std::pair<ReferenceLevel, double>, kSpeciesCount> levels { { { kED, band.Ed }, { kEA, band.Ea },
        { kED2, band.Ed2 }, { kEA2, band.Ea2 } } };
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (details.ionised[s])
            m_references[levels[s].first]->Queue(x, electronvolts(levels[s].second));
    }
    m_valenceEdge = electronvolts(band.Ev);
    m_charts[kChartEF].y.include(point.Eg);
    m_charts[kChartEF].y.include(m_valenceEdge);

    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        if (const std::optional<double>& fraction = details.ionised[s])
            m_ionised[s]->Queue(x, *fraction);
    }
    m_charts[kChartIonised].x.include(x);
    plotTransport(x, details.transport);

    for (Chart& c : m_charts)
        c.dirty = true;
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}

void ResultCharts::ExpectPoints(int points)
{
    m_expectedPoints = points;
    for (TReferenceSeries* series : m_intrinsic)
        series->ExpectPoints(points);
    for (TReferenceSeries* series : m_references)
        series->ExpectPoints(points);
    for (TReferenceSeries* series : m_ionised)
        series->ExpectPoints(points);
}

// Room for the whole run in the curves the first point goes to (the levels
// and fractions make theirs as their first points arrive).
void ResultCharts::makeRoom(const std::optional<TTransport>& transport)
{
    std::vector<QCPGraph*> curves { chart(kChartN).series, chart(kChartP).series, chart(kChartEF).series,
        chart(kChartEg).series };
    if (transport) {
        curves.push_back(chart(kChartResistivity).series);
        // R_H's curve of the first point's sign: the other may never have a point.
        curves.push_back(transport->RH < 0 ? m_hallNegative : chart(kChartHall).series);
        curves.push_back(chart(kChartMobility).series);
        curves.push_back(m_holeMobility);
    }
    for (QCPGraph* curve : curves) {
        if (RunCurvePoints* points = runPointsOf(*curve))
            points->MakeRoom(m_expectedPoints);
    }
    m_expectedPoints = 0;
}

void ResultCharts::Clear()
{
    for (Chart& c : m_charts) {
        // Only this run's curves: kept ones of earlier runs stay. The memory
        // goes too: clear() would keep a fine sweep's capacity.
        if (c.series)
            c.series->data()->set({}, true);
        for (QCPGraph* graph : c.others)
            graph->data()->set({}, true);
        for (TReferenceSeries* series : c.references)
            series->Clear();
        c.x = {};
        c.y = {};
        c.dirty = true;
        c.ownView = false;
        c.explorer->HideReadout();
    }
    m_references[kEv]->Clear();
    for (QCPGraph* graph : m_ionised)
        graph->removeFromLegend();
    m_charts[kChartIonised].plot->legend->setVisible(false);
    showTransportNote(false);
    RepaintVisible();
}

void ResultCharts::ShowIntrinsic(bool shown)
{
    for (std::size_t i = 0; i < m_intrinsic.size(); ++i) {
        m_intrinsic[i]->setVisible(shown);
        m_charts[i].dirty = true;
    }
    RepaintVisible();
}

void ResultCharts::RepaintVisible()
{
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        if (m_charts[i].dirty && m_charts[i].plot->isVisible())
            repaint(static_cast<int>(i));
    }
    // Hidden charts stay marked; showing their page repaints them.
    m_repaintTimer.stop();
}

void ResultCharts::Flush()
{
    for (int i = 0; i < kChartCount; ++i)
        flush(i);
    // The fractions' legend finds its place at the next repaint, when the
    // chart's ranges fit the whole run.
    m_placeLegend = true;
    chart(kChartIonised).dirty = true;
    // No more points come: the room kept for them is given back.
    const auto giveBack = [](QCPGraph* graph) {
        if (RunCurvePoints* points = runPointsOf(*graph))
            points->GiveBackRoom();
        else
            graph->data()->squeeze(true, true);
    };
    for (Chart& c : m_charts) {
        if (c.series)
            giveBack(c.series);
        std::for_each(c.others.begin(), c.others.end(), giveBack);
        for (TReferenceSeries* series : c.references)
            series->GiveBackRoom();
    }
    m_expectedPoints = 0;
}

void ResultCharts::flush(int index)
{
    Chart& c = chart(index);
    for (TReferenceSeries* series : c.references)
        series->Flush();
    if (index == kChartEF && c.x.found) {
        // Ev across the sweep's span, from its coldest to its hottest point.
        QVector<QCPGraphData> ends { { c.x.lo, m_valenceEdge }, { c.x.hi, m_valenceEdge } };
        m_references[kEv]->data()->set(ends, true);
    }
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
    c.plot->legend->setVisible(any);
}

void ResultCharts::repaint(int index)
{
    Chart& c = chart(index);
    flush(index);
    // A chart the user dragged or zoomed keeps that view while points come in.
    if (!c.ownView)
        fitRanges(index);
    if (index == kChartIonised && m_placeLegend) {
        m_placeLegend = false;
        placeIonisedLegend();
    }
    c.plot->replot(QCustomPlot::rpQueuedReplot);
    c.dirty = false;
}

// The ranges of this run's curves, the kept ones and the markers; with
// markers, a margin, so that none sits cut in half on an edge.
void ResultCharts::fitRanges(int index)
{
    Chart& c = chart(index);
    auto spread = [](const Range& r, bool logarithmic) {
        if (!r.found)
            return logarithmic ? QCPRange(1, 10) : QCPRange(0, 1);
        if (r.lo < r.hi)
            return QCPRange(r.lo, r.hi);
        return logarithmic ? QCPRange(r.lo / 2, r.hi * 2) : QCPRange(r.lo - 0.5, r.hi + 0.5);
    };
    m_fitting = true;
    Range x = c.x;
    Range y = c.y;
    includeKeptCurves(c, x, y);
    c.markerX = c.markerY = {};
    findMarkers(c, c.markerX, c.markerY);
    for (const auto& [from, into] : { std::pair { &c.markerX, &x }, std::pair { &c.markerY, &y } }) {
        if (from->found) {
            into->include(from->lo);
            into->include(from->hi);
        }
    }
    if ((index == kChartN || index == kChartP) && y.found) {
        const double floor = std::max(y.hi / kDensitySpan, kLowestDensity);
        y.lo = std::max(y.lo, floor < y.hi ? floor : y.hi / kDensitySpan);
    }
    const bool logarithmic = c.plot->yAxis->scaleType() == QCPAxis::stLogarithmic;
    const bool markers = c.markerX.found;
    const QCPRange keys = spread(x, false);
    const QCPRange values = spread(y, logarithmic);
    c.plot->xAxis->setRange(markers ? WithMargin(keys, false) : keys);
    if (index == kChartIonised)
        c.plot->yAxis->setRange(0, 1); // a fraction
    else
        c.plot->yAxis->setRange(markers ? WithMargin(values, logarithmic) : values);
    m_fitting = false;
}

// Markers (measured points) are few and change with the file opened: their
// ranges are found at every fit, not kept with the kept curves'.
void ResultCharts::findMarkers(const Chart& c, Range& x, Range& y) const
{
    const QCPLayer* layer = c.plot->layer(kKeptCurvesLayer);
    if (!layer)
        return;
    const bool logarithmic = c.plot->yAxis->scaleType() == QCPAxis::stLogarithmic;
    for (QCPLayerable* item : layer->children()) {
        const auto* graph = qobject_cast<const QCPGraph*>(item);
        if (!graph || !graph->visible() || graph->lineStyle() != QCPGraph::lsNone)
            continue;
        for (const QCPGraphData& point : *graph->data()) {
            if (logarithmic && !(point.value > 0))
                continue;
            x.include(point.key);
            y.include(point.value);
        }
    }
}

// Markers opened or removed while the chart follows its data: the ranges
// take them in before the chart is drawn.
void ResultCharts::followMarkers(int index)
{
    Chart& c = chart(index);
    if (c.ownView || m_fitting)
        return;
    Range x, y;
    findMarkers(c, x, y);
    if (x != c.markerX || y != c.markerY)
        fitRanges(index);
}

void ResultCharts::includeKeptCurves(Chart& c, Range& x, Range& y)
{
    QCPLayer* layer = c.plot->layer(kKeptCurvesLayer);
    std::vector<const QCPGraph*> kept;
    if (layer) {
        for (QCPLayerable* item : layer->children()) {
            const auto* graph = qobject_cast<const QCPGraph*>(item);
            if (graph && graph->visible() && graph->lineStyle() != QCPGraph::lsNone)
                kept.push_back(graph);
        }
    }
    if (kept != c.keptGraphs) {
        // Kept curves never change, so their data is scanned once per set.
        c.keptGraphs = kept;
        c.keptX = c.keptY = {};
        const QCP::SignDomain domain =
            c.plot->yAxis->scaleType() == QCPAxis::stLogarithmic ? QCP::sdPositive : QCP::sdBoth;
        for (const QCPGraph* graph : kept) {
            bool found = false;
            const QCPRange keys = graph->getKeyRange(found, QCP::sdBoth);
            if (found) {
                c.keptX.include(keys.lower);
                c.keptX.include(keys.upper);
            }
            const QCPRange values = graph->getValueRange(found, domain);
            if (found) {
                c.keptY.include(values.lower);
                c.keptY.include(values.upper);
            }
        }
    }
    for (const auto& [from, into] : { std::pair { &c.keptX, &x }, std::pair { &c.keptY, &y } }) {
        if (from->found) {
            into->include(from->lo);
            into->include(from->hi);
        }
    }
}

// Runs once the plot is laid out, right before it is drawn: each label sits
// just above its curve where the curve comes into view from the plot's edge,
// and labels that would overlap are moved apart, keeping their order.
void ResultCharts::placeLabels(int index)
{
    const Chart& c = chart(index);
    const QCPAxisRect* rect = c.plot->axisRect();
    struct Placed {
        const CurveLabel* label;
        double x;      // [px]
        double bottom; // [px]
        double height; // [px]
    };
    std::vector<Placed> placed;
    for (const CurveLabel& label : c.labels) {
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
    std::for_each(placed.rbegin(), placed.rend(), [&top](Placed& p) {
        p.bottom = std::max(p.bottom, top + p.height);
        top = p.bottom;
    });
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
