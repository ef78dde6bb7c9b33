// The report of a fit: its text, the warnings of a failed check, the chart
// of its residuals, and the report saved to a file or copied.
#include "engine/NumberText.h"
#include "measured/FitReport.h"
#include "ui/BesideWindow.h"
#include "ui/ChartExplorer.h"
#include "ui/ChartExport.h"
#include "ui/ChartMargins.h"
#include "ui/FileNameDialog.h"
#include "ui/Fonts.h"
#include "ui/MeasuredFit.h"
#include "ui/Messages.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace mireval {

namespace {

// The residuals' ratios reach this far beyond their extremes, as a part of their span.
constexpr double kRatioMargin = 0.1;

const QString kRatioLabel = QStringLiteral("測定 ÷ フィット");

QString residualReadout(const QString& name, double key, double value)
{
    QStringList lines = TemperatureReadoutLines(key, '.');
    lines << name + QStringLiteral(" = ") + QString::fromStdString(TableGeneralText(value));
    return lines.join(QLatin1Char('\n'));
}

// R_H's residuals as the fit weighs them: each over its uncertainty, or
// over the file's largest |R_H|; the axis says which.
QString hallResidualLabel(bool byUncertainty, bool byLargest)
{
    // Short: it runs up the side of a chart 200 pixels high.
    const QString scale = byUncertainty && byLargest ? QStringLiteral("不確かさ または 最大|R_H|")
        : byUncertainty                              ? QStringLiteral("不確かさ")
                                                     : QStringLiteral("最大|R_H|");
    return QStringLiteral("R_H (測定−フィット)÷") + scale;
}

// What the residual chart shows of the fit: the ratios of the quantities
// above 0, and R_H's scaled residuals with their axis label.
struct Residuals {
    QVector<QCPGraphData> ratios, hall;
    bool byUncertainty = false, byLargest = false;
};

Residuals residualsOf(const TFitRequest& request, const TFitResult& result)
{
    Residuals residuals;
    const std::vector<TFitDataSet> sets = FitDataSetsOf(request);
    std::size_t i = 0; // the fitted model's values run on over the files
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const TFitDataSet& set = sets[k];
        const bool weighted = k < result.sets.size() && result.sets[k].weighted;
        double largest = 0;
        for (const TMeasuredPoint& point : set.data)
            largest = std::max(largest, std::fabs(point.density));
        for (const TMeasuredPoint& point : set.data) {
            if (i >= result.model.size())
                return residuals;
            const double model = result.model[i++];
            const double key = 1000 / point.T;
            if (IsMeasuredPositive(set.quantity)) {
                residuals.ratios.append(QCPGraphData(key, point.density / model));
                continue;
            }
            const bool byUncertainty = weighted && point.uncertainty;
            const double scale = byUncertainty ? *point.uncertainty : (largest > 0 ? largest : 1.0);
            residuals.hall.append(QCPGraphData(key, (point.density - model) / scale));
            (byUncertainty ? residuals.byUncertainty : residuals.byLargest) = true;
        }
    }
    return residuals;
}

QFileDialog* reportFileDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("saveReportDialog"));
    dialog->setWindowTitle(QStringLiteral("レポートを保存"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({ QStringLiteral("テキスト (*.txt)"), QStringLiteral("すべてのファイル (*)") });
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setOption(QFileDialog::DontUseNativeDialog); // as every file dialog of the window
    return dialog;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

} // namespace

void MeasuredFit::buildReportDialog(QWidget* window)
{
    fitReportDialog = new QDialog(window);
    fitReportDialog->setObjectName(QStringLiteral("fitReportDialog"));
    fitReportDialog->setWindowTitle(QStringLiteral("フィットの結果"));
    fitReportDialog->resize(560, 640);
    auto* layout = new QVBoxLayout(fitReportDialog);
    fitWarningLabel = new QLabel(fitReportDialog);
    fitWarningLabel->setObjectName(QStringLiteral("fitWarningLabel"));
    fitWarningLabel->setWordWrap(true);
    fitWarningLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    fitWarningLabel->hide();
    layout->addWidget(fitWarningLabel);
    fitReportText = new QPlainTextEdit(fitReportDialog);
    fitReportText->setObjectName(QStringLiteral("fitReportText"));
    fitReportText->setReadOnly(true);
    fitReportText->setFont(PixelFont(kGothicFixed, 12));
    layout->addWidget(fitReportText, 3);
    residualChart = new QCustomPlot(fitReportDialog);
    residualChart->setObjectName(QStringLiteral("residualChart"));
    residualChart->xAxis->setLabel(QStringLiteral("1000/T [1000/K]"));
    residualChart->yAxis->setLabel(kRatioLabel);
    residualChart->addGraph()->setLineStyle(QCPGraph::lsNone);
    residualChart->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    residualChart->addGraph()->setPen(QPen(Qt::gray, 1, Qt::DashLine)); // a perfect fit: 1, or 0
    // Beside ratios, R_H's residuals on the right axis, and their 0.
    residualChart->addGraph(residualChart->xAxis, residualChart->yAxis2)->setLineStyle(QCPGraph::lsNone);
    residualChart->graph(2)->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDiamond, QPen(QColor(0, 90, 200), 1.2), Qt::white, 7));
    residualChart->addGraph(residualChart->xAxis, residualChart->yAxis2)
        ->setPen(QPen(QColor(0, 90, 200), 1, Qt::DotLine));
    m_residualName = kRatioLabel;
    residualChart->setMinimumHeight(200);
    layout->addWidget(residualChart, 2);

    // Explored, saved and copied as the result charts are.
    ChartExplorer::Readout readout { [this](double) { return residualChart->graph(0); },
        [this](double key, double value) { return residualReadout(m_residualName, key, value); } };
    m_residualExplorer = new ChartExplorer(*residualChart, 1, std::move(readout), this);
    connect(m_residualExplorer, &ChartExplorer::WholeAsked, this, [this] {
        fitResidualRanges();
        residualChart->replot();
    });
    residualExport = new ChartExport({ residualChart }, m_messages, fitReportDialog);
    residualExport->SaveImageDialog1->setObjectName(QStringLiteral("saveResidualImageDialog"));
    residualExport->SaveAction(0)->setObjectName(QStringLiteral("saveResidualImageAction"));
    residualExport->CopyAction(0)->setObjectName(QStringLiteral("copyResidualImageAction"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    saveReportButton = button(QStringLiteral("レポートを保存…"), QStringLiteral("saveReportButton"), fitReportDialog);
    copyReportButton = button(QStringLiteral("コピー"), QStringLiteral("copyReportButton"), fitReportDialog);
    buttons->addWidget(saveReportButton);
    buttons->addWidget(copyReportButton);
    layout->addLayout(buttons);
    saveReportDialog = reportFileDialog(fitReportDialog);
    connect(saveReportButton, &QPushButton::clicked, this, &MeasuredFit::saveReport);
    connect(copyReportButton, &QPushButton::clicked, this, &MeasuredFit::copyReport);
}

void MeasuredFit::showReport()
{
    // The points the fit was asked for, even if others were opened meanwhile;
    // data other than n and p named by their quantity, as the terminal's report does.
    const std::string report = IsDensityOnlyFit(m_request) ? FitReportText(m_result, m_request.data, m_request.holes)
                                                           : FitReportText(m_result);
    fitReportText->setPlainText(QString::fromStdString(report));
    QStringList warnings;
    for (const std::string& text : FitWarningTexts(m_result))
        warnings.append(QString::fromStdString(text));
    fitWarningLabel->setText(warnings.isEmpty() ? QString() : QStringLiteral("警告: ") + warnings.join('\n'));
    fitWarningLabel->setVisible(!warnings.isEmpty());
    showResiduals();
    // Opened beside the window, not over the charts it speaks of; once open, it stays where the user put it.
    if (!fitReportDialog->isVisible())
        MoveBeside(*fitReportDialog, *m_window);
    fitReportDialog->show();
    fitReportDialog->raise();
}

void MeasuredFit::showResiduals()
{
    const Residuals residuals = residualsOf(m_request, m_result);
    const bool ratios = !residuals.ratios.isEmpty() || residuals.hall.isEmpty();
    const QString hallLabel = hallResidualLabel(residuals.byUncertainty, residuals.byLargest);
    // R_H alone takes the left axis; beside ratios, the right one.
    m_residualName = ratios ? kRatioLabel : hallLabel;
    residualChart->yAxis->setLabel(m_residualName);
    residualChart->graph(0)->data()->set(ratios ? residuals.ratios : residuals.hall, false);
    const bool beside = ratios && !residuals.hall.isEmpty();
    residualChart->graph(2)->data()->set(beside ? residuals.hall : QVector<QCPGraphData>(), false);
    residualChart->yAxis2->setVisible(beside);
    residualChart->yAxis2->setLabel(beside ? hallLabel : QString());
    m_residualExplorer->HideReadout();
    fitResidualRanges();
    residualChart->replot();
}

// The whole of the residuals, with room around them so that no point is
// cut by an edge; the line of a perfect fit across it (1 for ratios, 0 for
// R_H's residuals).
void MeasuredFit::fitResidualRanges()
{
    const QCPGraph* shown = residualChart->graph(0);
    const QCPGraph* hall = residualChart->graph(2);
    bool found = false;
    QCPRange keys = shown->getKeyRange(found);
    if (!found)
        return;
    bool besideFound = false;
    const QCPRange besideKeys = hall->getKeyRange(besideFound);
    if (besideFound)
        keys.expand(besideKeys);
    residualChart->xAxis->setRange(WithMargin(keys, false));
    residualChart->yAxis->setRange(WithMargin(shown->getValueRange(found), false, kRatioMargin));
    const QCPRange across = residualChart->xAxis->range();
    const double perfect = m_residualName == kRatioLabel ? 1 : 0;
    residualChart->graph(1)->setData({ across.lower, across.upper }, { perfect, perfect });
    residualChart->graph(3)->data()->clear();
    if (!besideFound)
        return;
    residualChart->yAxis2->setRange(WithMargin(hall->getValueRange(besideFound), false, kRatioMargin));
    residualChart->graph(3)->setData({ across.lower, across.upper }, { 0, 0 });
}

// The report as shown, in UTF-8; a file there is replaced only once the new
// one is whole.
void MeasuredFit::saveReport()
{
    const std::optional<QString> chosen = ChooseFileName(saveReportDialog, m_lastReportName);
    if (!chosen)
        return; // cancelled: nothing written, nothing to say
    m_lastReportName = *chosen;
    QSaveFile file(m_lastReportName);
    const QByteArray bytes = fitReportText->toPlainText().toUtf8();
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        m_messages.Warning(fitReportDialog, QStringLiteral("レポートを保存しませんでした。"), QStringLiteral("警告"));
}

void MeasuredFit::copyReport()
{
    QGuiApplication::clipboard()->setText(fitReportText->toPlainText());
}

} // namespace mireval
