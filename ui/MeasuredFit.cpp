#include "ui/MeasuredFit.h"

#include "measured/FitReport.h"
#include "ui/FileNameDialog.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ResultCharts.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace mireval {

namespace {

constexpr int kPollMs = 30;
constexpr std::array<const char*, kFitParameterCount> kCaptions { "ドナー密度ND", "ドナー準位ΔED", "アクセプタ密度NA",
    "アクセプタ準位ΔEA", "ドナー密度ND2", "ドナー準位ΔED2", "アクセプタ密度NA2", "アクセプタ準位ΔEA2" };

QCheckBox* freeBox(QDialog* dialog, std::size_t p)
{
    return dialog->findChild<QCheckBox*>(QStringLiteral("FitFree") + QString::fromLatin1(kFitParameterKeys[p].data()));
}

} // namespace

MeasuredFit::MeasuredFit(
    std::array<QCustomPlot*, 2> densityCharts, WindowLink link, MessageService& messages, QWidget* window)
    : QObject(window)
    , m_charts(densityCharts)
    , m_link(std::move(link))
    , m_messages(messages)
    , m_window(window)
{
    OpenMeasured1 = new QAction(QStringLiteral("測定データを開く…"), this);
    OpenMeasured1->setObjectName(QStringLiteral("OpenMeasured1"));
    Fit1 = new QAction(QStringLiteral("フィット…"), this);
    Fit1->setObjectName(QStringLiteral("Fit1"));
    RemoveMeasured1 = new QAction(QStringLiteral("測定データを消す"), this);
    RemoveMeasured1->setObjectName(QStringLiteral("RemoveMeasured1"));
    RemoveMeasured1->setEnabled(false);
    connect(OpenMeasured1, &QAction::triggered, this, &MeasuredFit::Open);
    connect(Fit1, &QAction::triggered, this, &MeasuredFit::Fit);
    connect(RemoveMeasured1, &QAction::triggered, this, &MeasuredFit::Remove);

    OpenMeasuredDialog1 = new QFileDialog(window);
    OpenMeasuredDialog1->setObjectName(QStringLiteral("OpenMeasuredDialog1"));
    OpenMeasuredDialog1->setWindowTitle(QStringLiteral("測定データを開く"));
    OpenMeasuredDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenMeasuredDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenMeasuredDialog1->setNameFilters(
        { QStringLiteral("測定データ (*.csv *.txt *.dat)"), QStringLiteral("すべてのファイル (*)") });
    OpenMeasuredDialog1->setOption(QFileDialog::DontUseNativeDialog);

    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        QCustomPlot* chart = m_charts[i];
        auto* graph = new QCPGraph(chart->xAxis, chart->yAxis);
        graph->setObjectName(QStringLiteral("Measured%1").arg(i + 1));
        graph->setLayer(kKeptCurvesLayer); // the fitted view takes them in, as kept curves
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1.2), Qt::white, 6));
        graph->setVisible(false);
        graph->removeFromLegend();
        m_graphs[i] = graph;
        chart->addAction(RemoveMeasured1);
    }
    buildFitDialog(window);
    buildReportDialog(window);
}

MeasuredFit::~MeasuredFit()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void MeasuredFit::buildFitDialog(QWidget* window)
{
    FitDialog1 = new QDialog(window);
    FitDialog1->setObjectName(QStringLiteral("FitDialog1"));
    FitDialog1->setWindowTitle(QStringLiteral("フィット"));
    auto* layout = new QVBoxLayout(FitDialog1);
    layout->addWidget(new QLabel(QStringLiteral("測定データに合わせる値 (ほかの値はそのまま):"), FitDialog1));
    for (std::size_t p = 0; p < kFitParameterCount; ++p) {
        auto* box = new QCheckBox(QString::fromUtf8(kCaptions[p]), FitDialog1);
        box->setObjectName(QStringLiteral("FitFree") + QString::fromLatin1(kFitParameterKeys[p].data()));
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, FitDialog1);
    connect(buttons, &QDialogButtonBox::accepted, FitDialog1, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, FitDialog1, &QDialog::reject);
    layout->addWidget(buttons);
}

void MeasuredFit::buildReportDialog(QWidget* window)
{
    FitReportDialog1 = new QDialog(window);
    FitReportDialog1->setObjectName(QStringLiteral("FitReportDialog1"));
    FitReportDialog1->setWindowTitle(QStringLiteral("フィットの結果"));
    FitReportDialog1->resize(560, 640);
    auto* layout = new QVBoxLayout(FitReportDialog1);
    FitWarningLabel1 = new QLabel(FitReportDialog1);
    FitWarningLabel1->setObjectName(QStringLiteral("FitWarningLabel1"));
    FitWarningLabel1->setWordWrap(true);
    FitWarningLabel1->setStyleSheet(QStringLiteral("color: #b00000;"));
    FitWarningLabel1->hide();
    layout->addWidget(FitWarningLabel1);
    FitReportText1 = new QPlainTextEdit(FitReportDialog1);
    FitReportText1->setObjectName(QStringLiteral("FitReportText1"));
    FitReportText1->setReadOnly(true);
    FitReportText1->setFont(PixelFont(kGothicFixed, 12));
    layout->addWidget(FitReportText1, 3);
    ResidualChart1 = new QCustomPlot(FitReportDialog1);
    ResidualChart1->setObjectName(QStringLiteral("ResidualChart1"));
    ResidualChart1->xAxis->setLabel(QStringLiteral("1000/T [1000/K]"));
    ResidualChart1->yAxis->setLabel(QStringLiteral("測定 ÷ フィット"));
    ResidualChart1->addGraph()->setLineStyle(QCPGraph::lsNone);
    ResidualChart1->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    ResidualChart1->addGraph()->setPen(QPen(Qt::gray, 1, Qt::DashLine)); // 1: a perfect fit
    ResidualChart1->setMinimumHeight(200);
    layout->addWidget(ResidualChart1, 2);
}

std::vector<FitParameter> MeasuredFit::Offered(int mode)
{
    using enum FitParameter;
    switch (mode) {
    case 0:
        return { ND, dED };
    case 1:
        return { NA, dEA };
    case 2:
        return { ND, dED, NA, dEA };
    default:
        return { ND, dED, NA, dEA, ND2, dED2, NA2, dEA2 };
    }
}

void MeasuredFit::Open()
{
    const std::optional<QString> chosen = ChooseFileName(OpenMeasuredDialog1, m_lastName);
    if (!chosen)
        return;
    m_lastName = *chosen;
    Load(*chosen);
}

bool MeasuredFit::Load(const QString& path)
{
    const TMeasuredRead read = LoadMeasuredFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
    if (read.problem) {
        m_messages.Warning(m_window,
            QStringLiteral("測定データを読めませんでした。\n%1: %2")
                .arg(QFileInfo(path).fileName(), QString::fromStdString(read.problem->Text())),
            QStringLiteral("警告"));
        return false;
    }
    m_points = read.points;
    m_holes = m_link.holesLikely();
    const std::size_t shown = m_holes ? 1 : 0;
    QVector<QCPGraphData> data;
    for (const TMeasuredPoint& point : m_points)
        data.append(QCPGraphData(1000 / point.T, point.density));
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        m_graphs[i]->setVisible(i == shown);
        m_graphs[i]->data()->set(i == shown ? data : QVector<QCPGraphData>(), false);
        m_graphs[i]->setName(QStringLiteral("測定: ") + QFileInfo(path).fileName());
        m_charts[i]->replot(QCustomPlot::rpQueuedReplot);
    }
    m_shown = m_graphs[shown];
    RemoveMeasured1->setEnabled(true);
    emit Shown(m_holes ? nullptr : m_graphs[0], m_holes ? m_graphs[1] : nullptr);
    return true;
}

void MeasuredFit::Remove()
{
    m_points.clear();
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        m_graphs[i]->data()->clear();
        m_graphs[i]->setVisible(false);
        m_charts[i]->replot(QCustomPlot::rpQueuedReplot);
    }
    m_shown = nullptr;
    RemoveMeasured1->setEnabled(false);
    emit Shown(nullptr, nullptr);
}

void MeasuredFit::Fit()
{
    if (!HasData()) {
        m_messages.Notice(QStringLiteral("先に ファイル → 測定データを開く… で測定データを開いてください"));
        return;
    }
    if (Fitting())
        return;
    const std::vector<FitParameter> offered = Offered(m_link.dopingMode());
    for (std::size_t p = 0; p < kFitParameterCount; ++p)
        freeBox(FitDialog1, p)
            ->setVisible(std::find(offered.begin(), offered.end(), static_cast<FitParameter>(p)) != offered.end());
    if (FitDialog1->exec() != QDialog::Accepted)
        return;
    std::vector<FitParameter> free;
    for (const FitParameter p : offered) {
        if (freeBox(FitDialog1, static_cast<std::size_t>(p))->isChecked())
            free.push_back(p);
    }
    if (free.empty()) {
        m_messages.Notice(QStringLiteral("フィットする値を選んでください"));
        return;
    }
    FitFree(free);
}

void MeasuredFit::FitFree(const std::vector<FitParameter>& free)
{
    if (!HasData() || Fitting())
        return;
    const std::optional<TCarrierParams> inputs = m_link.inputs();
    if (!inputs)
        return; // the window has said which box
    if (m_points.size() <= free.size()) {
        m_messages.Notice(QStringLiteral("測定データの点の数が、フィットする値の数より多くありません"));
        return;
    }
    m_request = {};
    m_request.start = *inputs;
    m_request.free = free;
    const TSweepOptions options = m_link.options();
    m_request.statistics = options.statistics;
    m_request.hostModel = options.hostModel;
    m_request.holes = m_holes;
    m_request.data = m_points;
    m_request.cancel = &m_cancel;
    m_request.progress = [this](int iteration) { m_iterations = iteration; };
    m_cancel = false;
    m_done = false;
    m_iterations = 0;
    m_worker = std::thread([this] {
        m_result = FitCarrierDensity(m_request);
        m_done = true;
    });

    m_progress = new QProgressDialog(QStringLiteral("フィットしています…"), QStringLiteral("中止"), 0, 0, m_window);
    m_progress->setObjectName(QStringLiteral("FitProgress1"));
    m_progress->setWindowTitle(QStringLiteral("フィット"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(300);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (m_progress)
            m_progress->setLabelText(QStringLiteral("フィットしています… (反復 %1 回)").arg(m_iterations.load()));
        if (m_done)
            finish();
    });
    m_poll->start(kPollMs);
}

void MeasuredFit::finish()
{
    m_poll->stop();
    m_poll->deleteLater();
    m_poll = nullptr;
    m_worker.join();
    m_progress->reset();
    m_progress->deleteLater();
    m_progress = nullptr;
    if (m_result.cancelled) {
        m_messages.Notice(QStringLiteral("フィットを中止しました"));
        return;
    }
    showReport();
    m_link.applyFit(m_result.fitted);
    if (!m_result.converged)
        m_messages.Warning(m_window,
            QStringLiteral("フィットが収束しませんでした: %1").arg(QString::fromStdString(m_result.stopReason)),
            QStringLiteral("警告"));
}

void MeasuredFit::showReport()
{
    FitReportText1->setPlainText(QString::fromStdString(FitReportText(m_result, m_points, m_holes)));
    QStringList warnings;
    for (const std::string& text : FitWarningTexts(m_result))
        warnings.append(QString::fromStdString(text));
    FitWarningLabel1->setText(warnings.isEmpty() ? QString() : QStringLiteral("警告: ") + warnings.join('\n'));
    FitWarningLabel1->setVisible(!warnings.isEmpty());
    QVector<QCPGraphData> ratios;
    for (std::size_t i = 0; i < m_points.size() && i < m_result.model.size(); ++i)
        ratios.append(QCPGraphData(1000 / m_points[i].T, m_points[i].density / m_result.model[i]));
    ResidualChart1->graph(0)->data()->set(ratios, false);
    ResidualChart1->graph(0)->rescaleAxes();
    const QCPRange keys = ResidualChart1->xAxis->range();
    ResidualChart1->graph(1)->setData({ keys.lower, keys.upper }, { 1, 1 });
    ResidualChart1->yAxis->scaleRange(1.2);
    ResidualChart1->replot();
    FitReportDialog1->show();
    FitReportDialog1->raise();
}

} // namespace mireval
