#pragma once

#include "measured/CarrierFit.h"
#include "run/FitSettings.h"
#include "sweep/SampleSolver.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QCPGraph;
class QCustomPlot;
class QDialog;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace mireval {

// What a measured-data file holds, as 測定データを開く… asks it: the
// quantity (none: n or p, guessed from the boxes' doping), the
// temperatures in °C or K, and the Hall set-up of U_H data.
struct MeasuredFileChoice {
    std::optional<MeasuredQuantity> quantity;
    bool celsius = false;
    std::optional<THallSetup> hallSetup;
};

// A file of measured points as the window holds it: what it holds, how it
// was read, and its points as read (R_H of U_H data, in K).
struct MeasuredFile {
    MeasuredQuantity quantity = MeasuredQuantity::Electrons;
    MeasuredFileChoice choice;
    std::vector<TMeasuredPoint> points;
    std::string path; // for the report
    QString name;     // for the legend
};

class ChartExplorer;
class ChartExport;
class FitWorker;
class MainThreadInvoker;
class MessageService;

// Measured data held against the model in the window: the points of a file
// a chart drawn on the chart of their quantity (n, p, ρ, |R_H| by its sign),
// and the fit of the inputs to all of them together, run off the main thread
// by a FitWorker, whose iterations and end come back as queued calls, with
// progress and 中止.
class MeasuredFit : public QObject {
    Q_OBJECT
public:
    // What the fit needs of the window: the inputs as the boxes hold them
    // (none when a box does not convert; the window has said why), the
    // doping mode (which boxes show), and what to do with a fitted set.
    struct WindowLink {
        std::function<std::optional<TCarrierParams>()> inputs;
        std::function<int()> dopingMode;
        std::function<TSweepOptions()> options; // the statistics and host model of the next run
        std::function<void(const TCarrierParams& fitted)> applyFit;
        // Before applyFit, when the fit freed host values: the host the
        // fitted set holds, for the runs that follow to take.
        // baseRow: the host row whose mobility model the fit took.
        std::function<void(const THostParams& fitted, std::optional<int> baseRow)> applyHost;
        std::function<bool()> holesLikely;          // the boxes' acceptors outnumber their donors
        std::function<std::optional<int>()> sample; // the host row chosen, for the mobility model
        // The lattice mobility terms the runs take, and after a fit that
        // freed some, those the runs that follow are to take.
        std::function<TMobilityInputs()> mobility;
        std::function<void(const TMobilityInputs& fitted)> applyMobility;
    };
    // The charts the points go on, and the graphs that hold them.
    enum Chart { kOnN, kOnP, kOnResistivity, kOnHall, kChartsOn };
    enum PointSet { kPointsN, kPointsP, kPointsResistivity, kPointsHallPositive, kPointsHallNegative, kPointsCount };

    MeasuredFit(std::array<QCustomPlot*, kChartsOn> charts, WindowLink link, MessageService& messages, QWidget* window);
    ~MeasuredFit() override;

    // ファイル → 測定データを開く…: asks for a file, then what it holds, and
    // draws its points beside those of the other charts.
    void Open();
    // The points as read from `path`, n or p as the boxes' doping suggests:
    // drawn, replacing those shown on the same chart, or a warning naming the line.
    bool Load(const QString& path);
    // The same, the file holding what `choice` says.
    bool Load(const QString& path, const MeasuredFileChoice& choice);
    // Removes every file's points from the charts.
    void Remove();
    // ファイル → フィット…: asks which inputs are free, the carrier, the Hall
    // factor, the temperature range and the weighting, and fits.
    void Fit();
    // The fit with these inputs free, without asking, the other choices as
    // they are by default (the carrier as guessed).
    void FitFree(const std::vector<FitParameter>& free);
    // The fit as chosen (its dataPath unused): refused with a message when
    // the points or the model cannot take it.
    void FitWith(const FitOptions& choices);
    // Cuts off a fit under way and waits for its thread: nothing of it shows
    // any more. Closing the window does this.
    void End();

    bool HasData() const { return !m_files.empty(); }
    bool Holes() const { return m_holes; }
    // The files shown, in the order opened (a file replacing another comes
    // last): what the fit takes, in this order.
    const std::vector<MeasuredFile>& Files() const { return m_files; }
    // What the file opened last holds (its U_H drawn as R_H, its σ as ρ = 1/σ).
    MeasuredQuantity Quantity() const { return m_files.back().quantity; }
    // Its points as read (R_H of U_H data, in K).
    const std::vector<TMeasuredPoint>& Points() const { return m_files.back().points; }
    // The graph whose legend entry names its points.
    QCPGraph* Graph() const { return m_shown; }
    // The graph of a set of points; none on a transport chart before such data was opened.
    QCPGraph* PointsGraph(PointSet which) const { return m_graphs[static_cast<std::size_t>(which)]; }
    bool Fitting() const { return m_worker != nullptr; }
    // The last fit that ended, as its report shows it.
    const TFitResult& LastFit() const { return m_result; }
    // The inputs the fit dialog offers in `mode`, as the boxes show them,
    // and the host values; for data other than n and p (of any file shown)
    // also the lattice mobility terms.
    static std::vector<FitParameter> Offered(int mode);
    static std::vector<FitParameter> Offered(int mode, MeasuredQuantity quantity);
    // The last fit asked for: its points, carrier, range and weighting.
    const TFitRequest& Request() const { return m_request; }

    QAction* openMeasuredAction;   // 測定データを開く…
    QAction* fitAction;            // フィット…
    QAction* removeMeasuredAction; // 測定データを消す, on the n and p charts' menus
    QFileDialog* openMeasuredDialog;
    QDialog* measuredQuantityDialog;                    // what the file chosen holds
    QComboBox* measuredQuantity;                        // n, p, R_H, ρ, σ, U_H, as MeasuredQuantity counts them
    QComboBox* measuredTemperatureUnit;                 // K, °C
    QLineEdit *hallCurrent, *hallField, *hallThickness; // I [mA], B [mT], d [mm]: U_H only
    QDialog* fitDialog;                                 // the free inputs, ticked, and the choices below
    QComboBox* fitCarrier;                              // n, p
    QLineEdit* fitHallFactor;                           // r_H, 1 at first
    QLineEdit *fitRangeMin, *fitRangeMax;               // [K], empty: no bound
    QComboBox* fitWeights;                              // 自動, 不確かさ, 等しい重み
    QDialog* fitReportDialog;                           // the report and the residuals, after a fit
    QLabel* fitWarningLabel; // above the report: the checks the fit failed, hidden when it passed
    QPlainTextEdit* fitReportText;
    // Measured ÷ fitted; R_H, which changes sign, as its residual scaled as
    // the fit scales it (on the right axis beside ratios). Explored, saved
    // and copied as the result charts are.
    QCustomPlot* residualChart;
    QPushButton* saveReportButton; // レポートを保存…
    QPushButton* copyReportButton; // コピー
    QFileDialog* saveReportDialog;
    ChartExport* residualExport; // the residual chart's 画像を保存… and 画像をコピー

signals:
    // The legend's entries changed: the measured points came or went. One
    // graph a chart (kOnN … kOnHall) names them, none where there are none.
    void Shown(std::array<QCPGraph*, MeasuredFit::kChartsOn> entries);

private:
    void makeGraph(PointSet which);
    void buildQuantityDialog(QWidget* window);
    std::optional<MeasuredFileChoice> askFileChoice();
    std::optional<THallSetup> readHallSetup();
    void keepFittedMobility();
    QString mobilityNote(const TMobilityInputs& kept) const;
    void buildFitDialog(QWidget* window);
    void buildChoices(QVBoxLayout* layout);
    std::optional<FitOptions> dialogChoices(const std::vector<FitParameter>& offered);
    std::optional<FitOptions> readChoiceBoxes();
    void draw(bool holes, double hallFactor);
    PointSet firstGraphOf(const MeasuredFile& file) const;
    bool anyTransport() const;
    bool refusesPoints(const FitOptions& choices, const std::vector<std::vector<TMeasuredPoint>>& files);
    bool refusesModel(const RunRequest& run, const FitOptions& choices);
    std::optional<TFitRequest> densityRequest(const RunRequest& run, const FitOptions& choices);
    std::optional<TFitRequest> setsRequest(const RunRequest& run, const FitOptions& choices);
    void buildReportDialog(QWidget* window);
    void showProgress();
    void progress(int iteration);
    void finish(const TFitResult& result);
    void fail(const std::string& message);
    void closeProgress();
    void showReport();
    void showResiduals();
    void fitResidualRanges();
    void saveReport();
    void copyReport();

    std::array<QCustomPlot*, kChartsOn> m_charts;
    std::array<QCPGraph*, kPointsCount> m_graphs {};
    QCPGraph* m_shown = nullptr;
    WindowLink m_link;
    MessageService& m_messages;
    QWidget* m_window;
    std::vector<MeasuredFile> m_files;
    bool m_holes = false;     // the chart n or p data are drawn on
    double m_drawnFactor = 1; // the Hall factor drawn n or p data carry
    QString m_lastName;

    // The fit under way, and the last one: the report speaks of the points
    // and carrier it was asked for.
    std::shared_ptr<MainThreadInvoker> m_mainThread;
    std::shared_ptr<FitWorker> m_worker;
    TFitRequest m_request;
    std::optional<int> m_baseHostRow; // whose mobility model the fit under way takes
    TFitResult m_result;
    QPointer<QProgressDialog> m_progress; // a child of the window, which may delete it first
    ChartExplorer* m_residualExplorer = nullptr;
    QString m_residualName; // what graph 0 of the residual chart shows, for its readout
    QString m_lastReportName;
};

} // namespace mireval
