#pragma once

#include "engine/CarrierTypes.h"
#include "run/InputField.h"
#include "run/RunRecord.h"
#include "run/RunRequest.h"
#include "sweep/LevelSlots.h"
#include "sweep/PointValidity.h"
#include "sweep/RegimeAnalysis.h"
#include "sweep/RunControl.h"
#include "sweep/SweepHost.h"
#include "sweep/Thred.h"
#include "ui/PinnedRuns.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QAction;
class QMenu;

namespace mireval {

class ChartExport;
class MessageService;
class PinnedRuns;
class MeasuredFit;
class ResultCharts;
class TComboBox;
class TRadioGroup;
class TStringGrid;
class MainThreadInvoker;

// A typed text that is not a number; reported by the application's error dialog.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main window: every input, every result widget, the run control, and the
// host of the sweep worker. Controls carry the names of the layout, also as
// their objectName; handlers are named after control and event.
class TForm1 : public QMainWindow, public TSweepSink {
    Q_OBJECT
public:
    TForm1(MessageService& messages, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- handlers (the sender is ignored) ---
    void Button1Click(QObject* Sender); // Run
    void Button2Click(QObject* Sender); // Clear
    void Button3Click(QObject* Sender); // Stop
    void Button4Click(QObject* Sender); // Pause, or continue when paused
    void Button5Click(QObject* Sender); // Resume
    void Exit1Click(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void ComboBox2Change(QObject* Sender);
    void ComboBox3Change(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void N2Click(QObject* Sender);
    void Save1Click(QObject* Sender);
    void Open1Click(QObject* Sender);
    void N3Click(QObject* Sender);
    void Tutorial1Click(QObject* Sender);

    // Runs a handler as the event loop does: a failure that escapes it is
    // shown in the application's error dialog, and the program goes on.
    void HandleEvent(const std::function<void()>& handler);

    // --- where the worker's samples are shown ---
    // The doping mode the verdicts follow, as the live choices hold it.
    int CurrentDopingMode() const { return m_choices->DopingMode(); }
    void ClearResults(const TCarrierParams& run) override;
    void PlotPoint(const TSweepSample& sample) override;
    void ListPoint(const TSweepSample& sample, double TStep) override;
    void ShowVerdict(std::string_view text) override;
    void RunFinished(SweepEnd end) override;
    void RunFailed(const std::string& message) override;

    // --- state ---
    TCarrierParams StoredParams;
    RunControl RunState;                   // the run buttons' rules
    int& PauseFlag = RunState.PauseFlag(); // kept by RunState
    std::shared_ptr<Thred> Worker;
    LevelSlots Slots; // which level edits the next dopant choices fill
    int& PairSlot = Slots.PairSlot;
    int& DonorSlot = Slots.DonorSlot;
    int& AcceptorSlot = Slots.AcceptorSlot;

    // --- controls ---
    TRadioGroup* RadioGroup1;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    QWidget* Panel1;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;
    QCustomPlot *Chart1, *Chart2, *Chart3, *Chart4, *Chart5;
    // After the ionised fractions: ρ, |R_H| and the mobilities, each on its page.
    QWidget *TabSheet7, *TabSheet8, *TabSheet9;
    QCustomPlot *Chart6, *Chart7, *Chart8;
    // Beside the ionised fractions: the regime analysis of the last finished run.
    QPlainTextEdit* Memo1;
    QCPGraph *Series1, *Series2, *Series3, *Series4;
    TStringGrid* StringGrid1;
    TComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QCheckBox *CheckBox1, *CheckBox2;
    QLabel *Label71, *Label72;
    // Under the pages: what makes points of the last run untrustworthy, and where.
    QLabel* ValidityWarning;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12,
        *Edit13, *Edit14, *Edit15, *Edit16, *Edit17, *Edit18;
    // Labels of the impurity rows that the doping mode moves.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QMenu *File1, *N1, *Help1;
    QAction *Save1, *Open1, *Exit1, *N2, *N3, *Tutorial1;
    QAction* FermiDirac1;    // checked: the next run takes Fermi–Dirac statistics for the free carriers
    QAction* MeasuredHosts1; // checked: the next run takes the measured host model
    QAction* ShowNi1;        // on the n and p charts' context menus: ni shown
    // The keys of 実行 (F5, Ctrl+R) and 中止 (Esc), on the window: each clicks its button.
    QAction *runKeyAction = nullptr, *stopKeyAction = nullptr;
    // In the status bar: the statistics and host model the next run takes.
    QLabel* ModelStatus = nullptr;
    QFileDialog *SaveDialog1, *OpenDialog1;
    PinnedRuns* Pins = nullptr;      // earlier runs kept on the charts
    ChartExport* Exports = nullptr;  // the charts saved or copied as images
    MeasuredFit* Measured = nullptr; // measured data on the n or p chart, and the fit to it

    // The seventeen input edits in input order (Edit1..Edit7, Edit9..Edit18;
    // Edit8 is the verdict box, not an input).
    std::array<QLineEdit*, kInputCount> InputEdits() const;
    ResultCharts& Charts() { return *m_charts; }
    char DecimalSeparator() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void BuildMenu();
    // The parts of the layout (see TForm1Layout.cpp).
    void buildSelection(QWidget* client);
    void buildDetailsPanel(QWidget* client);
    void buildVerdict(QWidget* client);
    void buildPages(QWidget* client);
    void buildChartActions();
    void buildTransportPages();
    // The curves a kept run keeps, chart by chart.
    std::vector<KeptCurve> keptCurves() const;
    // The status bar under the client area, and the keys of the run buttons
    // (see TForm1Commands.cpp).
    void buildStatusBar();
    void buildRunKeys();
    void showModelStatus();
    // The window's size with the designed client area and the status bar.
    QSize designedOuterSize() const;
    // Gives the pages whatever the window has beyond its designed size (see TForm1Layout.cpp).
    void fitPagesToWindow();
    void ConnectHandlers();
    void ClearResultWidgets();
    void ClearValidityWarning();
    void ShowValidityWarning();
    // Enables the run buttons as RunState says.
    void ShowRunButtons();
    // Does what a run button asked of the worker, then shows the buttons.
    void CarryOut(WorkerRequest request, const RunRequest* run = nullptr);

    // Selection (see TForm1Selection.cpp).
    int DopingMode() const;
    void ShowHostValues();
    void ShowDopantLists();
    // Writes the chosen dopants' table levels into the level boxes the slots
    // name. A choice writes over any level; a run (`atRun`) counts as one
    // more choice but leaves a level set by hand as it is.
    void Fill(LevelFill fill, bool atRun = false);
    // A level typed, fitted or read from a file wins over the table: its
    // selector shows its prompt, and no run writes over it.
    void setLevelByHand(InputField level);
    // The level boxes a changed dopant list took from the old list are emptied.
    void dropTableLevels(bool donors, bool acceptors);
    QLineEdit* levelEdit(InputField level) const;
    // The box shows `value` in its form with the digits that make a run use
    // exactly it; returns whether its text changed.
    bool showExactValue(InputField field, double value);
    void ApplyModeToSelectors(bool sampleChosen);

    // Files (see TForm1Files.cpp): the name confirmed in `dialog`, remembered
    // in `lastConfirmed`; nothing when cancelled.
    std::optional<QString> AskFileName(QFileDialog* dialog, QString& lastConfirmed);
    // The box's number, or an error that names the box and puts the cursor there.
    double StrToFloat(QLineEdit* edit) const;
    // The seventeen boxes converted, each once, into `params` in input order:
    // a box that does not convert throws EConvertError with the boxes
    // before it already stored.
    void convertInputs(TCarrierParams& params) const;
    // The request 実行 starts: the boxes as converted, the sample, the doping
    // mode, the statistics and host model chosen, and the live choices.
    RunRequest runRequest(const TCarrierParams& converted) const;
    void EndWorker();
    // How the next run solves: the statistics chosen in the オプション menu.
    TSweepOptions chosenSweepOptions() const;
    // What the fit to measured data reads of the window, and how it hands back.
    void connectMeasuredFit();
    std::optional<TCarrierParams> boxInputs();
    void applyFittedInputs(const TCarrierParams& fitted);
    void applyFittedHost(const THostParams& fitted, std::optional<int> baseRow);
    void clearRegimeAnalysis();

    MessageService& m_messages;
    std::shared_ptr<MainThreadInvoker> m_mainThread;
    ResultCharts* m_charts = nullptr;
    // The sample and doping mode as a run follows them, written on every change.
    std::shared_ptr<TLiveChoices> m_choices = std::make_shared<TLiveChoices>(-1, 3);
    ValiditySummary m_validity; // the flags of the points listed since the last clearing
    CarrierStatistics m_runStatistics = CarrierStatistics::Boltzmann;
    HostModel m_runHostModel = HostModel::Standard;
    // The lattice mobility terms a fit gave, for the runs that follow; none
    // of them at first, and again once another sample is chosen.
    TMobilityInputs m_fittedMobility;
    bool m_resultsShown = false; // a run's results are on the charts: from 実行 until クリア
    // Where each level box's value came from, for ΔED, ΔEA, ΔED2, ΔEA2: the
    // program (a doping mode's 0, クリア's empty box), a dopant's table, or
    // by hand (typed, fitted, or read from a file).
    enum class LevelSource { Program, Table, Hand };
    std::array<LevelSource, 4> m_levelSource {};
    LevelSource& levelSource(InputField level);
    std::string m_shownVerdict; // the verdict last written into Edit8
    QString m_shownVerdictText;
    bool m_sizedToFrame = false;
    QSize m_designedSize; // the window's size with every control in its designed place
    QString m_lastSaveName, m_lastOpenName;
};

// The density texts the window puts into the donor and acceptor density
// edits at start-up and when a doping mode or Defaults brings an impurity in.
inline const QString kDefaultDonorDensityText = QStringLiteral("1e16");
inline const QString kDefaultAcceptorDensityText = QStringLiteral("1e10");

} // namespace mireval
