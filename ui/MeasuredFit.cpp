#include "ui/MeasuredFit.h"

#include "engine/HostTables.h"
#include "measured/FitWorker.h"
#include "run/InputField.h"
#include "ui/FileNameDialog.h"
#include "ui/Messages.h"
#include "ui/QtMainThreadInvoker.h"
#include "ui/ResultCharts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <qcustomplot.h>
#include <variant>

namespace mireval {

namespace {

// How long ending a fit waits for its thread at a time; the fit stops at its
// next model evaluation, a few milliseconds away.
constexpr auto kWorkerEndTimeout = std::chrono::seconds(10);
constexpr std::array<const char*, kFitKeyCount> kCaptions { "ドナー密度ND", "ドナー準位ΔED", "アクセプタ密度NA",
    "アクセプタ準位ΔEA", "ドナー密度ND2", "ドナー準位ΔED2", "アクセプタ密度NA2", "アクセプタ準位ΔEA2", "Eg(0)", "α",
    "β", "電子の有効質量", "正孔の有効質量", "μn(300 K)", "μp(300 K)", "μn の指数", "μp の指数" };
// The quantities in the order measuredQuantity lists them: MeasuredQuantity's.
constexpr std::array<const char*, kMeasuredQuantityCount> kQuantityCaptions { "電子密度 n [cm⁻³]", "正孔密度 p [cm⁻³]",
    "ホール係数 R_H [cm³/C]", "抵抗率 ρ [Ω·cm]", "導電率 σ [S/cm]", "ホール電圧 U_H [mV]" };
// The chart each graph of points is on.
constexpr std::array<std::size_t, MeasuredFit::kPointsCount> kChartOfPoints { MeasuredFit::kOnN, MeasuredFit::kOnP,
    MeasuredFit::kOnResistivity, MeasuredFit::kOnHall, MeasuredFit::kOnHall };
// R_H < 0 as the model's curve shows it: its second colour; filled.
const QColor kHallNegativePoints(0, 90, 200);
// The weightings in the order fitWeights lists them.
constexpr std::array<FitWeighting, 3> kWeightings { FitWeighting::Auto, FitWeighting::Errors, FitWeighting::Equal };

// A number as a box holds it, the decimal point a dot or a comma; none when it is not one.
std::optional<double> boxNumber(const QLineEdit* box)
{
    QString text = box->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

MeasuredFit::PointSet graphOf(MeasuredQuantity quantity)
{
    switch (quantity) {
    case MeasuredQuantity::Electrons:
        return MeasuredFit::kPointsN;
    case MeasuredQuantity::Holes:
        return MeasuredFit::kPointsP;
    case MeasuredQuantity::Resistivity:
    case MeasuredQuantity::Conductivity:
        return MeasuredFit::kPointsResistivity;
    default:
        return MeasuredFit::kPointsHallPositive;
    }
}

// The chart a file's points are on: a file opened for one that holds a file
// already replaces it (n and p share one, as ρ and σ, R_H and U_H do).
MeasuredFit::Chart chartOf(MeasuredQuantity quantity)
{
    const std::size_t first = static_cast<std::size_t>(graphOf(quantity));
    return IsMeasuredDensity(quantity) ? MeasuredFit::kOnN : static_cast<MeasuredFit::Chart>(kChartOfPoints[first]);
}

// A file's points as its chart shows them: n or p times the Hall factor; ρ,
// or 1/σ; |R_H| split by its sign (an R_H of 0 has no place on the log axis).
void appendPoints(const MeasuredFile& file, MeasuredFit::PointSet first, double densityFactor,
    std::array<QVector<QCPGraphData>, MeasuredFit::kPointsCount>& data)
{
    for (const TMeasuredPoint& point : file.points) {
        const double key = 1000 / point.T;
        if (IsMeasuredDensity(file.quantity))
            data[first].append(QCPGraphData(key, point.density * densityFactor));
        else if (file.quantity == MeasuredQuantity::Conductivity)
            data[first].append(QCPGraphData(key, 1 / point.density));
        else if (first == MeasuredFit::kPointsResistivity || point.density > 0)
            data[first].append(QCPGraphData(key, point.density));
        else if (point.density < 0)
            data[MeasuredFit::kPointsHallNegative].append(QCPGraphData(key, -point.density));
    }
}

QCheckBox* freeBox(QDialog* dialog, std::size_t p)
{
    return dialog->findChild<QCheckBox*>(QStringLiteral("FitFree") + QString::fromLatin1(kFitParameterKeys[p].data()));
}

QString progressText(int iterations)
{
    return QStringLiteral("フィットしています… (反復 %1 回)").arg(iterations);
}

} // namespace

MeasuredFit::MeasuredFit(
    std::array<QCustomPlot*, kChartsOn> charts, WindowLink link, MessageService& messages, QWidget* window)
    : QObject(window)
    , m_charts(charts)
    , m_link(std::move(link))
    , m_messages(messages)
    , m_window(window)
    , m_mainThread(std::make_shared<QtMainThreadInvoker>(this))
{
    openMeasuredAction = new QAction(QStringLiteral("測定データを開く…"), this);
    openMeasuredAction->setObjectName(QStringLiteral("openMeasuredAction"));
    fitAction = new QAction(QStringLiteral("フィット…"), this);
    fitAction->setObjectName(QStringLiteral("fitAction"));
    removeMeasuredAction = new QAction(QStringLiteral("測定データを消す"), this);
    removeMeasuredAction->setObjectName(QStringLiteral("removeMeasuredAction"));
    removeMeasuredAction->setEnabled(false);
    connect(openMeasuredAction, &QAction::triggered, this, &MeasuredFit::Open);
    connect(fitAction, &QAction::triggered, this, &MeasuredFit::Fit);
    connect(removeMeasuredAction, &QAction::triggered, this, &MeasuredFit::Remove);

    openMeasuredDialog = new QFileDialog(window);
    openMeasuredDialog->setObjectName(QStringLiteral("openMeasuredDialog"));
    openMeasuredDialog->setWindowTitle(QStringLiteral("測定データを開く"));
    openMeasuredDialog->setAcceptMode(QFileDialog::AcceptOpen);
    openMeasuredDialog->setFileMode(QFileDialog::ExistingFile);
    openMeasuredDialog->setNameFilters(
        { QStringLiteral("測定データ (*.csv *.txt *.dat)"), QStringLiteral("すべてのファイル (*)") });
    openMeasuredDialog->setOption(QFileDialog::DontUseNativeDialog);

    // The transport charts get theirs when such data is first opened.
    makeGraph(kPointsN);
    makeGraph(kPointsP);
    for (QCustomPlot* chart : m_charts)
        chart->addAction(removeMeasuredAction);
    buildQuantityDialog(window);
    buildFitDialog(window);
    buildReportDialog(window);
}

void MeasuredFit::makeGraph(PointSet which)
{
    const auto i = static_cast<std::size_t>(which);
    if (m_graphs[i])
        return;
    QCustomPlot* chart = m_charts[kChartOfPoints[i]];
    auto* graph = new QCPGraph(chart->xAxis, chart->yAxis);
    graph->setObjectName(QStringLiteral("Measured%1").arg(i + 1));
    graph->setLayer(kKeptCurvesLayer); // the fitted view takes them in, as kept curves
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1.2), Qt::white, 6));
    if (which == kPointsHallNegative)
        graph->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kHallNegativePoints, 1.2), kHallNegativePoints, 6));
    graph->setVisible(false);
    graph->removeFromLegend();
    m_graphs[i] = graph;
}

MeasuredFit::~MeasuredFit()
{
    End();
}

// The worker holds nothing of the window, but it posts to this object until
// its thread ends: cut it off (its fit stops at the next model evaluation)
// and wait, as the window does for its sweep.
void MeasuredFit::End()
{
    if (!m_worker)
        return;
    m_worker->Discard();
    while (!m_worker->WaitUntilFinished(std::chrono::duration_cast<std::chrono::milliseconds>(kWorkerEndTimeout)))
        qWarning("mireval: the fit worker has not ended after %lld s; still waiting",
            static_cast<long long>(kWorkerEndTimeout.count()));
    m_worker.reset();
    closeProgress();
}

// What the file chosen holds: the quantity, K or °C, and for U_H the Hall
// set-up the voltage was measured on.
void MeasuredFit::buildQuantityDialog(QWidget* window)
{
    measuredQuantityDialog = new QDialog(window);
    measuredQuantityDialog->setObjectName(QStringLiteral("measuredQuantityDialog"));
    measuredQuantityDialog->setWindowTitle(QStringLiteral("測定データの中身"));
    auto* layout = new QVBoxLayout(measuredQuantityDialog);
    layout->addWidget(new QLabel(QStringLiteral("ファイルの2列目が何の値かを選んでください:"), measuredQuantityDialog));
    auto* form = new QFormLayout;
    const auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    measuredQuantity = named(new QComboBox(measuredQuantityDialog), "measuredQuantity");
    for (const char* caption : kQuantityCaptions)
        measuredQuantity->addItem(QString::fromUtf8(caption));
    form->addRow(QStringLiteral("測定量"), measuredQuantity);
    measuredTemperatureUnit = named(new QComboBox(measuredQuantityDialog), "measuredTemperatureUnit");
    measuredTemperatureUnit->addItems({ QStringLiteral("K"), QStringLiteral("°C") });
    form->addRow(QStringLiteral("温度の単位"), measuredTemperatureUnit);
    hallCurrent = named(new QLineEdit(measuredQuantityDialog), "hallCurrent");
    hallField = named(new QLineEdit(measuredQuantityDialog), "hallField");
    hallThickness = named(new QLineEdit(measuredQuantityDialog), "hallThickness");
    form->addRow(QStringLiteral("試料電流 I [mA]"), hallCurrent);
    form->addRow(QStringLiteral("磁束密度 B [mT]"), hallField);
    form->addRow(QStringLiteral("試料の厚さ d [mm]"), hallThickness);
    layout->addLayout(form);
    const auto enableSetUp = [this](int index) {
        const bool voltage = static_cast<MeasuredQuantity>(index) == MeasuredQuantity::HallVoltage;
        for (QLineEdit* box : { hallCurrent, hallField, hallThickness })
            box->setEnabled(voltage);
    };
    connect(measuredQuantity, &QComboBox::currentIndexChanged, this, enableSetUp);
    enableSetUp(measuredQuantity->currentIndex());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, measuredQuantityDialog);
    connect(buttons, &QDialogButtonBox::accepted, measuredQuantityDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, measuredQuantityDialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The dialog's answer, or none when cancelled or after a message naming the
// box of the set-up that holds no value above 0. Densities are offered as
// the boxes' doping suggests, as a file opened without asking is read.
std::optional<MeasuredFileChoice> MeasuredFit::askFileChoice()
{
    if (IsMeasuredDensity(static_cast<MeasuredQuantity>(measuredQuantity->currentIndex())))
        measuredQuantity->setCurrentIndex(
            static_cast<int>(m_link.holesLikely() ? MeasuredQuantity::Holes : MeasuredQuantity::Electrons));
    if (measuredQuantityDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    MeasuredFileChoice choice;
    choice.quantity = static_cast<MeasuredQuantity>(measuredQuantity->currentIndex());
    choice.celsius = measuredTemperatureUnit->currentIndex() == 1;
    if (choice.quantity == MeasuredQuantity::HallVoltage) {
        choice.hallSetup = readHallSetup();
        if (!choice.hallSetup)
            return std::nullopt;
    }
    return choice;
}

std::optional<THallSetup> MeasuredFit::readHallSetup()
{
    const std::pair<QLineEdit*, const char*> boxes[] = { { hallCurrent, "試料電流 I [mA]" },
        { hallField, "磁束密度 B [mT]" }, { hallThickness, "試料の厚さ d [mm]" } };
    std::array<double, 3> values {};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& [box, name] = boxes[i];
        const std::optional<double> value = boxNumber(box);
        if (!value || !(*value > 0)) {
            m_messages.Notice(QStringLiteral("%1 の欄: '%2' は0より大きい数ではありません (ホール電圧にはホール測定の"
                                             "条件が要ります)")
                                  .arg(QString::fromUtf8(name), box->text()));
            return std::nullopt;
        }
        values[i] = *value;
    }
    return THallSetup { values[0], values[1], values[2] };
}

void MeasuredFit::buildFitDialog(QWidget* window)
{
    fitDialog = new QDialog(window);
    fitDialog->setObjectName(QStringLiteral("fitDialog"));
    fitDialog->setWindowTitle(QStringLiteral("フィット"));
    auto* layout = new QVBoxLayout(fitDialog);
    layout->addWidget(new QLabel(QStringLiteral("測定データに合わせる値 (ほかの値はそのまま):"), fitDialog));
    for (std::size_t p = 0; p < kFitKeyCount; ++p) {
        if (static_cast<FitParameter>(p) == FitParameter::Eg0)
            layout->addWidget(new QLabel(QStringLiteral("試料の値 (標準モデルのとき):"), fitDialog));
        if (static_cast<FitParameter>(p) == FitParameter::Mun300) {
            auto* label = new QLabel(QStringLiteral("移動度の格子項 (輸送量のデータのとき):"), fitDialog);
            label->setObjectName(QStringLiteral("fitMobilityLabel"));
            layout->addWidget(label);
        }
        auto* box = new QCheckBox(QString::fromUtf8(kCaptions[p]), fitDialog);
        box->setObjectName(QStringLiteral("FitFree") + QString::fromLatin1(kFitParameterKeys[p].data()));
        layout->addWidget(box);
    }
    buildChoices(layout);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, fitDialog);
    connect(buttons, &QDialogButtonBox::accepted, fitDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, fitDialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The carrier, the Hall factor, the temperature range and the weighting.
void MeasuredFit::buildChoices(QVBoxLayout* layout)
{
    auto* form = new QFormLayout;
    const auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    fitCarrier = named(new QComboBox(fitDialog), "fitCarrier");
    fitCarrier->addItems({ QStringLiteral("n (電子)"), QStringLiteral("p (正孔)") });
    form->addRow(QStringLiteral("データのキャリア"), fitCarrier);
    fitHallFactor = named(new QLineEdit(QStringLiteral("1"), fitDialog), "fitHallFactor");
    form->addRow(QStringLiteral("ホール係数 r_H"), fitHallFactor);
    fitRangeMin = named(new QLineEdit(fitDialog), "fitRangeMin");
    fitRangeMax = named(new QLineEdit(fitDialog), "fitRangeMax");
    fitRangeMin->setPlaceholderText(QStringLiteral("下限なし"));
    fitRangeMax->setPlaceholderText(QStringLiteral("上限なし"));
    form->addRow(QStringLiteral("温度範囲の下限 [K]"), fitRangeMin);
    form->addRow(QStringLiteral("温度範囲の上限 [K]"), fitRangeMax);
    fitWeights = named(new QComboBox(fitDialog), "fitWeights");
    fitWeights->addItems({ QStringLiteral("自動"), QStringLiteral("不確かさ"), QStringLiteral("等しい重み") });
    form->addRow(QStringLiteral("重み"), fitWeights);
    layout->addLayout(form);
}

std::vector<FitParameter> MeasuredFit::Offered(int mode, MeasuredQuantity quantity)
{
    std::vector<FitParameter> offered = Offered(mode);
    if (NeedsMobilities(quantity))
        offered.insert(
            offered.end(), { FitParameter::Mun300, FitParameter::Mup300, FitParameter::MunExp, FitParameter::MupExp });
    return offered;
}

std::vector<FitParameter> MeasuredFit::Offered(int mode)
{
    using enum FitParameter;
    switch (mode) {
    case 0:
        return { ND, dED, Eg0, Alpha, Beta, MeRatio, MhRatio };
    case 1:
        return { NA, dEA, Eg0, Alpha, Beta, MeRatio, MhRatio };
    case 2:
        return { ND, dED, NA, dEA, Eg0, Alpha, Beta, MeRatio, MhRatio };
    default:
        return { ND, dED, NA, dEA, ND2, dED2, NA2, dEA2, Eg0, Alpha, Beta, MeRatio, MhRatio };
    }
}

void MeasuredFit::Open()
{
    const std::optional<QString> chosen = ChooseFileName(openMeasuredDialog, m_lastName);
    if (!chosen)
        return;
    m_lastName = *chosen;
    if (const std::optional<MeasuredFileChoice> choice = askFileChoice())
        Load(*chosen, *choice);
}

bool MeasuredFit::Load(const QString& path)
{
    return Load(path, MeasuredFileChoice {});
}

bool MeasuredFit::Load(const QString& path, const MeasuredFileChoice& choice)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    const MeasuredQuantity quantity =
        choice.quantity.value_or(m_link.holesLikely() ? MeasuredQuantity::Holes : MeasuredQuantity::Electrons);
    TMeasuredReadOptions options;
    options.quantity = quantity;
    options.celsius = choice.celsius;
    options.hallSetup = choice.hallSetup;
    // n and p in K are read as they always were.
    const bool asEver = IsMeasuredDensity(quantity) && !choice.celsius;
    const TMeasuredRead read = asEver ? LoadMeasuredFile(file) : LoadMeasuredFile(file, options);
    if (read.problem) {
        m_messages.Warning(m_window,
            QStringLiteral("測定データを読めませんでした。\n%1: %2")
                .arg(QFileInfo(path).fileName(), QString::fromStdString(read.problem->Text())),
            QStringLiteral("警告"));
        return false;
    }
    std::erase_if(m_files, [&](const MeasuredFile& shown) { return chartOf(shown.quantity) == chartOf(quantity); });
    m_files.push_back(
        { quantity, choice, read.points, QFile::encodeName(path).toStdString(), QFileInfo(path).fileName() });
    // n or p: the guess, until the fit dialog says otherwise.
    const bool density = IsMeasuredDensity(quantity);
    if (density)
        fitCarrier->setCurrentIndex(quantity == MeasuredQuantity::Holes ? 1 : 0);
    draw(density ? quantity == MeasuredQuantity::Holes : m_holes, density ? 1 : m_drawnFactor);
    removeMeasuredAction->setEnabled(true);
    return true;
}

// The points of every file on the chart of its quantity, n or p times the
// Hall factor (what the fit holds the model against), |R_H| split by its
// sign as the model's curves are. The legend names the file on each chart.
void MeasuredFit::draw(bool holes, double hallFactor)
{
    m_holes = holes;
    m_drawnFactor = hallFactor;
    std::array<QVector<QCPGraphData>, kPointsCount> data;
    std::array<const MeasuredFile*, kPointsCount> fileOf {};
    for (const MeasuredFile& file : m_files) {
        const PointSet first = firstGraphOf(file);
        makeGraph(first);
        fileOf[first] = &file;
        if (first == kPointsHallPositive) {
            makeGraph(kPointsHallNegative);
            fileOf[kPointsHallNegative] = &file;
        }
        appendPoints(file, first, m_drawnFactor, data);
    }
    std::array<QCPGraph*, kChartsOn> entries {};
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        if (!m_graphs[i])
            continue;
        const MeasuredFile* file = fileOf[i];
        m_graphs[i]->setVisible(file != nullptr);
        m_graphs[i]->data()->set(data[i], false);
        if (file) {
            QString name = QStringLiteral("測定: ") + file->name;
            if (file->quantity == MeasuredQuantity::Conductivity)
                name = QStringLiteral("測定 ρ = 1/σ: ") + file->name;
            else if (fileOf[kPointsHallPositive] == file)
                name += QStringLiteral(" (R_H < 0 は塗りつぶし)");
            m_graphs[i]->setName(name);
            if (i != kPointsHallNegative)
                entries[kChartOfPoints[i]] = m_graphs[i];
        }
        m_charts[kChartOfPoints[i]]->replot(QCustomPlot::rpQueuedReplot);
    }
    m_shown = m_files.empty() ? nullptr : m_graphs[firstGraphOf(m_files.back())];
    emit Shown(entries);
}

MeasuredFit::PointSet MeasuredFit::firstGraphOf(const MeasuredFile& file) const
{
    return IsMeasuredDensity(file.quantity) ? (m_holes ? kPointsP : kPointsN) : graphOf(file.quantity);
}

bool MeasuredFit::anyTransport() const
{
    return std::any_of(
        m_files.begin(), m_files.end(), [](const MeasuredFile& file) { return NeedsMobilities(file.quantity); });
}

void MeasuredFit::Remove()
{
    m_files.clear();
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        if (!m_graphs[i])
            continue;
        m_graphs[i]->data()->clear();
        m_graphs[i]->setVisible(false);
        m_charts[kChartOfPoints[i]]->replot(QCustomPlot::rpQueuedReplot);
    }
    m_shown = nullptr;
    removeMeasuredAction->setEnabled(false);
    emit Shown({});
}

void MeasuredFit::Fit()
{
    if (!HasData()) {
        m_messages.Notice(QStringLiteral("先に ファイル → 測定データを開く… で測定データを開いてください"));
        return;
    }
    if (Fitting())
        return;
    const MeasuredQuantity quantity = anyTransport() ? MeasuredQuantity::HallCoefficient : MeasuredQuantity::Electrons;
    const std::vector<FitParameter> offered = Offered(m_link.dopingMode(), quantity);
    for (std::size_t p = 0; p < kFitKeyCount; ++p)
        freeBox(fitDialog, p)
            ->setVisible(std::find(offered.begin(), offered.end(), static_cast<FitParameter>(p)) != offered.end());
    fitDialog->findChild<QLabel*>(QStringLiteral("fitMobilityLabel"))->setVisible(anyTransport());
    fitCarrier->setCurrentIndex(m_holes ? 1 : 0);
    // Which carriers n or p data are; the other quantities say which count.
    fitCarrier->setEnabled(std::any_of(
        m_files.begin(), m_files.end(), [](const MeasuredFile& file) { return IsMeasuredDensity(file.quantity); }));
    if (fitDialog->exec() != QDialog::Accepted)
        return;
    if (const std::optional<FitOptions> choices = dialogChoices(offered))
        FitWith(*choices);
}

// The dialog's choices, or none after a message naming the box to change.
std::optional<FitOptions> MeasuredFit::dialogChoices(const std::vector<FitParameter>& offered)
{
    std::optional<FitOptions> choices = readChoiceBoxes();
    if (!choices)
        return std::nullopt;
    for (const FitParameter p : offered) {
        if (freeBox(fitDialog, static_cast<std::size_t>(p))->isChecked())
            choices->free.push_back(p);
    }
    if (choices->free.empty()) {
        m_messages.Notice(QStringLiteral("フィットする値を選んでください"));
        return std::nullopt;
    }
    return choices;
}

// The carrier, the Hall factor, the range and the weighting; none after a
// message naming the box that holds no such value.
std::optional<FitOptions> MeasuredFit::readChoiceBoxes()
{
    FitOptions choices;
    choices.holes = fitCarrier->currentIndex() == 1;
    choices.weighting = kWeightings[static_cast<std::size_t>(std::max(fitWeights->currentIndex(), 0))];
    const std::optional<double> factor = boxNumber(fitHallFactor);
    if (!factor || !(*factor > 0)) {
        m_messages.Notice(
            QStringLiteral("ホール係数 r_H の欄: '%1' は0より大きい数ではありません").arg(fitHallFactor->text()));
        return std::nullopt;
    }
    choices.hallFactor = *factor;
    const std::pair<QLineEdit*, const char*> bounds[] = { { fitRangeMin, "下限" }, { fitRangeMax, "上限" } };
    std::array<std::optional<double>, 2> range;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& [box, name] = bounds[i];
        if (box->text().trimmed().isEmpty())
            continue;
        range[i] = boxNumber(box);
        if (!range[i] || *range[i] < 0) {
            m_messages.Notice(QStringLiteral("温度範囲の%1の欄: '%2' は0以上の数ではありません (空なら%1なし)")
                                  .arg(QString::fromUtf8(name), box->text()));
            return std::nullopt;
        }
    }
    if (range[0] && range[1] && *range[0] > *range[1]) {
        m_messages.Notice(QStringLiteral("温度範囲の下限の欄: 下限が上限より大きくなっています"));
        return std::nullopt;
    }
    choices.range = { range[0], range[1] };
    return choices;
}

void MeasuredFit::FitFree(const std::vector<FitParameter>& free)
{
    FitOptions choices;
    choices.free = free;
    choices.holes = m_holes;
    FitWith(choices);
}

// What the window says instead of fitting: too few points in the range, a
// point without an uncertainty, host values the host model does not read.
bool MeasuredFit::refusesPoints(const FitOptions& choices, const std::vector<std::vector<TMeasuredPoint>>& files)
{
    if (FreesHostValue(choices.free) && m_link.options().hostModel == HostModel::Measured) {
        m_messages.Notice(QStringLiteral("試料のモデルが実測モデルのときは、試料の値 (Eg(0)、α、β、有効質量) は"
                                         "フィットできません。実測モデルはこれらの値を使いません"));
        return true;
    }
    const FitPointsCheck check = CheckFitPoints(choices, files);
    QString text;
    switch (check.problem) {
    case FitPointsCheck::Problem::None:
        return false;
    case FitPointsCheck::Problem::TooFew:
        text = QStringLiteral("測定データの点の数が、フィットする値の数より多くありません");
        break;
    case FitPointsCheck::Problem::TooFewInRange:
        text = QStringLiteral("温度範囲の中の測定点は %1 点です。フィットには %2 点以上が要ります")
                   .arg(check.inside)
                   .arg(check.needed);
        break;
    case FitPointsCheck::Problem::NoUncertainty:
        text = QStringLiteral("重み「不確かさ」: %1 番目の点に不確かさがありません").arg(check.point);
        break;
    }
    m_messages.Notice(text);
    return true;
}

// What the model cannot fit, in the window's words. The window has no boxes
// for the lattice mobility terms: with host values no table row holds,
// transport data take those a fit gave, and the dialog names the missing.
bool MeasuredFit::refusesModel(const RunRequest& run, const FitOptions& fit)
{
    const std::string problem = FitModelProblem(run, fit);
    if (problem.empty())
        return false;
    if (!std::holds_alternative<std::string>(MobilityModelOf(run))) {
        m_messages.Notice(QString::fromStdString(problem));
        return true;
    }
    const std::pair<const std::optional<double>*, FitParameter> terms[] = {
        { &run.mobility.mun300, FitParameter::Mun300 }, { &run.mobility.mup300, FitParameter::Mup300 },
        { &run.mobility.munExp, FitParameter::MunExp }, { &run.mobility.mupExp, FitParameter::MupExp }
    };
    QStringList missing;
    for (const auto& [value, p] : terms) {
        if (!*value)
            missing << QString::fromUtf8(kCaptions[static_cast<std::size_t>(p)]);
    }
    m_messages.Notice(QStringLiteral("試料の表にない試料の値では、輸送量のフィットに移動度の格子項 (%1) が要ります。"
                                     "窓にはその欄がありません: 「試料選択」で試料を選んでください")
                          .arg(missing.join(QStringLiteral("、"))));
    return true;
}

void MeasuredFit::FitWith(const FitOptions& choices)
{
    if (!HasData() || Fitting())
        return;
    const std::optional<TCarrierParams> inputs = m_link.inputs();
    if (!inputs)
        return; // the window has said which box
    RunRequest run;
    run.params = *inputs;
    const TSweepOptions options = m_link.options();
    run.statistics = options.statistics;
    run.hostModel = options.hostModel;
    if (m_link.sample)
        run.sampleIndex = m_link.sample();
    if (m_link.mobility)
        run.mobility = m_link.mobility();
    const bool density = m_files.size() == 1 && IsMeasuredDensity(m_files[0].quantity);
    const std::optional<TFitRequest> request = density ? densityRequest(run, choices) : setsRequest(run, choices);
    if (!request)
        return;
    m_request = *request;
    m_baseHostRow = run.sampleIndex ? run.sampleIndex : HostRowOf(run.params.Host);
    if (!m_baseHostRow)
        m_baseHostRow = run.mobility.baseHostRow;
    TFitEvents events;
    events.progress = [this](int iteration) { progress(iteration); };
    events.finished = [this](const TFitResult& result) { finish(result); };
    events.failed = [this](const std::string& message) { fail(message); };
    m_worker = StartFitWorker(m_worker, m_request, std::move(events), m_mainThread);
    showProgress();
}

// n or p: the points times the Hall factor, drawn so, on the carrier's chart.
std::optional<TFitRequest> MeasuredFit::densityRequest(const RunRequest& run, const FitOptions& choices)
{
    std::vector<TMeasuredPoint> points = m_files[0].points;
    for (TMeasuredPoint& point : points) {
        point.density *= choices.hallFactor;
        if (point.uncertainty)
            *point.uncertainty *= choices.hallFactor;
    }
    if (refusesPoints(choices, { points }))
        return std::nullopt;
    const bool holes = choices.holes.value_or(m_holes);
    if (holes != m_holes || choices.hallFactor != m_drawnFactor)
        draw(holes, choices.hallFactor);
    FitOptions fit = choices;
    fit.holes = holes;
    return FitRequestFor(run, fit, std::move(points));
}

// Every file as read (U_H already R_H, n or p times the Hall factor), in the
// order opened, fitted together with the mobility model of the run and r_H
// in the model's R_H, as the terminal's --fit A --fit-quantity Q --fit B …
// fits them.
std::optional<TFitRequest> MeasuredFit::setsRequest(const RunRequest& run, const FitOptions& choices)
{
    const bool holes = choices.holes.value_or(m_holes);
    FitOptions fit = choices;
    fit.holes = holes;
    std::vector<std::vector<TMeasuredPoint>> files;
    for (const MeasuredFile& file : m_files) {
        const MeasuredQuantity quantity = !IsMeasuredDensity(file.quantity) ? file.quantity
            : holes                                                         ? MeasuredQuantity::Holes
                                                                            : MeasuredQuantity::Electrons;
        if (files.empty()) {
            fit.dataPath = file.path;
            fit.quantity = quantity;
        } else
            fit.moreFiles.push_back({ file.path, quantity });
        if (file.choice.hallSetup)
            fit.hallSetup = file.choice.hallSetup;
        files.push_back(file.points);
        if (!IsMeasuredDensity(quantity))
            continue;
        for (TMeasuredPoint& point : files.back()) {
            point.density *= choices.hallFactor;
            if (point.uncertainty)
                *point.uncertainty *= choices.hallFactor;
        }
    }
    if (refusesPoints(fit, files) || refusesModel(run, fit))
        return std::nullopt;
    if (holes != m_holes || choices.hallFactor != m_drawnFactor)
        draw(holes, choices.hallFactor);
    return FitRequestFor(run, fit, std::move(files));
}

void MeasuredFit::showProgress()
{
    auto* progress = new QProgressDialog(progressText(0), QStringLiteral("中止"), 0, 0, m_window);
    progress->setObjectName(QStringLiteral("fitProgress"));
    progress->setWindowTitle(QStringLiteral("フィット"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    connect(progress, &QProgressDialog::canceled, this, [this] { StopFitWorker(m_worker); });
    m_progress = progress;
}

void MeasuredFit::progress(int iteration)
{
    if (m_progress)
        m_progress->setLabelText(progressText(iteration));
}

void MeasuredFit::closeProgress()
{
    if (!m_progress)
        return;
    m_progress->reset();
    m_progress->deleteLater();
    m_progress = nullptr;
}

void MeasuredFit::finish(const TFitResult& result)
{
    m_worker.reset();
    closeProgress();
    m_result = result;
    if (m_result.cancelled) {
        m_messages.Notice(QStringLiteral("フィットを中止しました"));
        return;
    }
    showReport();
    if (FreesHostValue(m_result.free) && m_link.applyHost)
        m_link.applyHost(m_result.fitted.Host, m_baseHostRow);
    keepFittedMobility();
    m_link.applyFit(m_result.fitted);
    if (!m_result.converged)
        m_messages.Warning(m_window,
            QStringLiteral("フィットが収束しませんでした: %1").arg(QString::fromStdString(m_result.stopReason)),
            QStringLiteral("警告"));
}

// The window has no boxes for the lattice mobility terms: the fitted ones
// are kept for the runs that follow (the sample selector gives them up),
// and the report says so.
void MeasuredFit::keepFittedMobility()
{
    if (!m_link.applyMobility || !m_link.mobility)
        return;
    TMobilityInputs kept = m_link.mobility();
    bool any = false;
    for (const FitParameter p : m_result.free) {
        if (!IsFitMobility(p))
            continue;
        any = true;
        const TLatticeMobility& lattice = p == FitParameter::Mun300 || p == FitParameter::MunExp
            ? m_result.fittedMobility.electrons
            : m_result.fittedMobility.holes;
        const bool exponent = p == FitParameter::MunExp || p == FitParameter::MupExp;
        std::optional<double>& field = p == FitParameter::Mun300 ? kept.mun300
            : p == FitParameter::Mup300                          ? kept.mup300
            : p == FitParameter::MunExp                          ? kept.munExp
                                                                 : kept.mupExp;
        field = exponent ? lattice.exponent : lattice.mu300;
    }
    if (!any)
        return;
    m_link.applyMobility(kept);
    fitReportText->appendPlainText(mobilityNote(kept));
}

QString MeasuredFit::mobilityNote(const TMobilityInputs& kept) const
{
    QStringList terms;
    const auto add = [&](const std::optional<double>& value, const char* name, const char* unit) {
        if (value)
            terms << QStringLiteral("%1 = %2%3")
                         .arg(QString::fromUtf8(name))
                         .arg(*value, 0, 'g', 6)
                         .arg(QString::fromUtf8(unit));
    };
    add(kept.mun300, "μn(300 K)", " cm²/Vs");
    add(kept.mup300, "μp(300 K)", " cm²/Vs");
    add(kept.munExp, "μn の指数", "");
    add(kept.mupExp, "μp の指数", "");
    return QStringLiteral("\n移動度の格子項 %1 を、これからの実行に使います (試料を選び直すと試料の値に戻ります)。\n")
        .arg(terms.join(QStringLiteral("、")));
}

void MeasuredFit::fail(const std::string& message)
{
    m_worker.reset();
    closeProgress();
    m_messages.Error(QStringLiteral("フィットを最後まで終えられませんでした: %1").arg(QString::fromStdString(message)));
}

} // namespace mireval
