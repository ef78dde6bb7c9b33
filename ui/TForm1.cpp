#include "ui/TForm1.h"

#include "engine/BandModel.h"
#include "engine/PhysicalConstants.h"
#include "engine/TypedNumber.h"
#include "run/WindowRunChecks.h"
#include "sweep/RegimeReport.h"
#include "sweep/SweepLoop.h"
#include "ui/ApplicationTitle.h"
#include "ui/ChartExport.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/FreedMemory.h"
#include "ui/MeasuredFit.h"
#include "ui/Messages.h"
#include "ui/PinnedRuns.h"
#include "ui/QtMainThreadInvoker.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"

#include <QCloseEvent>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace mireval {

namespace {

constexpr QPoint kOuterPosition(241, 109);
constexpr QSize kOuterSize(707, 548);
// How long closing the window waits for a worker it has cut off; the
// worker then has at most one point to finish.
constexpr auto kWorkerEndTimeout = std::chrono::seconds(10);
// The most points of a run whose regime samples are reserved at its start
// (a 0.01 K step over 10–1000 K lists 99,001).
constexpr double kReservedSamples = 1 << 18;

} // namespace

TForm1::TForm1(MessageService& messages, QWidget* parent)
    : QMainWindow(parent)
    , m_messages(messages)
    , m_mainThread(std::make_shared<QtMainThreadInvoker>(this))
{
    ShareOneArena(); // before any worker starts: what a run frees can then be given back
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Mirevalのプログラム"));
    setFont(PixelFont(kGothic, 12));
    BuildMenu();
    BuildLayout();
    // The worker's view of the sample selection follows it before any handler runs.
    connect(ComboBox1, &TComboBox::ItemIndexChanged, this, [this](int index) { m_choices->ChooseSample(index); });
    Pins = new PinnedRuns(keptCurves(), m_messages, this);
    connectMeasuredFit();
    Exports = new ChartExport({ Chart1, Chart2, Chart3, Chart4, Chart5, Chart6, Chart7, Chart8 }, m_messages, this);
    ConnectHandlers();
    buildStatusBar();

    // The outer size is the frame's; the frame is known once the window
    // system has one, so the client size is corrected when first shown.
    // It may grow, never shrink below that: the pages take what it gains.
    move(kOuterPosition);
    resize(designedOuterSize());
    setMinimumSize(designedOuterSize());
    m_designedSize = designedOuterSize();

    // The constructor's own texts and states.
    Edit1->setText(kDefaultDonorDensityText);
    Edit3->setText(kDefaultAcceptorDensityText);
    Edit5->setText(QStringLiteral("10"));
    Edit6->setText(QStringLiteral("1000"));
    Edit7->setText(QStringLiteral("10"));
    Edit15->setText(kDefaultDonorDensityText);
    Edit17->setText(kDefaultAcceptorDensityText);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    buildRunKeys();
    ComboBox2->setEnabled(false);
    ComboBox3->setEnabled(false);
    StringGrid1->Model().SetDecimalSeparator(DecimalSeparator());
    m_charts->SetDecimalSeparator(DecimalSeparator());
}

TForm1::~TForm1()
{
    EndWorker();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_sizedToFrame)
        return;
    m_sizedToFrame = true;
    // Once the window system has framed the window, make the frame 707 x 548
    // and the status bar under it, moved in (and at worst cut down) to what
    // the screen has room for: at a scale of 2 a 1920 x 1200 screen is
    // 960 x 600 and the designed place ends 57 below it.
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - geometry().size();
        const QRect room = screen()->availableGeometry();
        const QSize outer = designedOuterSize().boundedTo(room.size());
        m_designedSize = designedOuterSize() - frame;
        setMinimumSize(outer - frame);
        resize(outer - frame);
        const QPoint place(std::clamp(kOuterPosition.x(), room.left(), room.right() + 1 - outer.width()),
            std::clamp(kOuterPosition.y(), room.top(), room.bottom() + 1 - outer.height()));
        move(place);
        fitPagesToWindow();
    });
}

QSize TForm1::designedOuterSize() const
{
    const QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    return kOuterSize + QSize(0, bar ? bar->sizeHint().height() : 0);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitPagesToWindow();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    EndWorker();
    Measured->End();
    QMainWindow::closeEvent(event);
}

// A worker must be gone before the widgets it writes: cut it off and wait.
// It holds this window as its host, so the window may not go while it runs:
// past the timeout it is reported and waited for still, never left behind.
void TForm1::EndWorker()
{
    if (!Worker)
        return;
    Worker->Discard();
    while (!Worker->WaitUntilFinished(std::chrono::duration_cast<std::chrono::milliseconds>(kWorkerEndTimeout)))
        qWarning("mireval: the sweep worker has not ended after %lld s; still waiting",
            static_cast<long long>(kWorkerEndTimeout.count()));
    Worker.reset();
}

void TForm1::ConnectHandlers()
{
    auto handle = [this](void (TForm1::*handler)(QObject*)) {
        return [this, handler] { HandleEvent([this, handler] { (this->*handler)(sender()); }); };
    };
    connect(Button1, &QPushButton::clicked, this, handle(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, handle(&TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, handle(&TForm1::Button3Click));
    connect(Button4, &QPushButton::clicked, this, handle(&TForm1::Button4Click));
    connect(Button5, &QPushButton::clicked, this, handle(&TForm1::Button5Click));
    connect(Exit1, &QAction::triggered, this, handle(&TForm1::Exit1Click));
    connect(Save1, &QAction::triggered, this, handle(&TForm1::Save1Click));
    connect(Open1, &QAction::triggered, this, handle(&TForm1::Open1Click));
    connect(N2, &QAction::triggered, this, handle(&TForm1::N2Click));
    connect(N3, &QAction::triggered, this, handle(&TForm1::N3Click));
    connect(Tutorial1, &QAction::triggered, this, handle(&TForm1::Tutorial1Click));
    connect(ShowNi1, &QAction::toggled, this, [this](bool shown) { m_charts->ShowIntrinsic(shown); });
    connect(RadioGroup1, &TRadioGroup::Click, this, handle(&TForm1::RadioGroup1Click));
    // Another sample chosen: the lattice terms a fit gave were the last one's.
    connect(ComboBox1, &TComboBox::Change, this, [this] { m_fittedMobility = {}; });
    connect(ComboBox1, &TComboBox::Change, this, handle(&TForm1::ComboBox1Change));
    connect(ComboBox2, &TComboBox::Change, this, handle(&TForm1::ComboBox2Change));
    connect(ComboBox3, &TComboBox::Change, this, handle(&TForm1::ComboBox3Change));
    connect(CheckBox1, &QCheckBox::clicked, this, handle(&TForm1::CheckBox1Click));
    for (const InputField level : { InputField::dED, InputField::dEA, InputField::dED2, InputField::dEA2 })
        connect(levelEdit(level), &QLineEdit::textEdited, this, [this, level] { setLevelByHand(level); });

    // The worker reads the two selections without waiting for this thread.
    connect(RadioGroup1, &TRadioGroup::Click, this, [this] { m_choices->ChooseDopingMode(RadioGroup1->ItemIndex()); });
    // A chart repaints when its page is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { m_charts->RepaintVisible(); });
}

void TForm1::HandleEvent(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        m_messages.Error(ErrorDialogText(QString::fromUtf8(error.what())));
    }
}

std::array<QLineEdit*, kInputCount> TForm1::InputEdits() const
{
    return { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15,
        Edit16, Edit17, Edit18 };
}

char TForm1::DecimalSeparator() const
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

double TForm1::StrToFloat(QLineEdit* edit) const
{
    const auto value = ConvertTypedNumber(edit->text().toStdString(), DecimalSeparator());
    if (value)
        return *value;

    // The box's caption first, so that the user knows which box; the cursor
    // goes there, or the message says how to bring the box into view.
    const auto edits = InputEdits();
    const auto index = static_cast<std::size_t>(std::find(edits.begin(), edits.end(), edit) - edits.begin());
    QString text = QStringLiteral("'%1' は浮動小数点数ではありません").arg(edit->text());
    if (index < edits.size()) {
        const std::string_view caption = FieldCaption(kInputFields[index]);
        text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())) + QStringLiteral(": ") + text;
        if (!edit->isVisibleTo(this)) {
            text += IsHostField(kInputFields[index])
                ? QStringLiteral(". この欄は「試料詳細」を選ぶと表示されます")
                : QStringLiteral(". この欄はいまのドープの種類では隠れています (ドープの種類を選び直すと値が入ります)");
        }
    }
    if (edit->isVisibleTo(this)) {
        edit->setFocus();
        edit->selectAll();
    }
    throw EConvertError(text.toStdString());
}

void TForm1::ShowRunButtons()
{
    const RunButtons& buttons = RunState.Buttons();
    Button1->setEnabled(buttons.run);
    Button2->setEnabled(buttons.clear);
    Button3->setEnabled(buttons.stop);
    Button4->setEnabled(buttons.pause);
    Button5->setEnabled(buttons.resume);
    runKeyAction->setEnabled(buttons.run);
    stopKeyAction->setEnabled(buttons.stop);
    Pins->ShowActions(buttons.run);
}

void TForm1::CarryOut(WorkerRequest request, const RunRequest* run)
{
    switch (request) {
    case WorkerRequest::None:
        break;
    case WorkerRequest::Start:
        if (!run)
            break; // only 実行 starts, with its request
        ClearResultWidgets();
        m_runStatistics = run->statistics;
        m_runHostModel = run->hostModel;
        m_resultsShown = true;
        showModelStatus();
        Worker = StartSweepWorker(Worker, *this, SweepRunOf(*run), m_mainThread);
        break;
    case WorkerRequest::Stop:
        StopSweepWorker(Worker);
        m_charts->Flush(); // nothing more is shown
        GiveBackFreedMemory();
        break;
    case WorkerRequest::Suspend:
        if (Worker)
            Worker->Suspend();
        break;
    case WorkerRequest::Resume:
        if (Worker)
            Worker->Resume();
        break;
    }
    ShowRunButtons();
}

TSweepOptions TForm1::chosenSweepOptions() const
{
    TSweepOptions options;
    options.statistics = FermiDirac1->isChecked() ? CarrierStatistics::FermiDirac : CarrierStatistics::Boltzmann;
    options.hostModel = MeasuredHosts1->isChecked() ? HostModel::Measured : HostModel::Standard;
    return options;
}

void TForm1::ClearResultWidgets()
{
    StringGrid1->ClearCells();
    Edit8->clear();
    m_charts->Clear();
    ClearValidityWarning();
    clearRegimeAnalysis();
}

void TForm1::clearRegimeAnalysis()
{
    Memo1->clear();
}

void TForm1::ClearValidityWarning()
{
    m_validity.Clear();
    ValidityWarning->clear();
    ValidityWarning->setToolTip({});
    ValidityWarning->hide();
}

// One line for every kind of flag; the whole text also as the tooltip, in
// case the line is too long for the space under the pages.
void TForm1::ShowValidityWarning()
{
    if (m_validity.Empty())
        return;
    QStringList lines;
    for (const std::string& line : m_validity.Lines(DecimalSeparator()))
        lines << QString::fromStdString(line);
    const QString text = lines.join(QStringLiteral("　"));
    ValidityWarning->setText(ValidityWarning->fontMetrics().elidedText(text, Qt::ElideRight, ValidityWarning->width()));
    ValidityWarning->setToolTip(lines.join(QLatin1Char('\n')));
    ValidityWarning->show();
}

// ---------------------------------------------------------------- run control

void TForm1::Button1Click(QObject*)
{
    // Every box is converted and stored at once, so a text that does not
    // convert stops the run with the fields before it already stored. This
    // is the run's only conversion: the worker takes these numbers.
    // A run counts as one more donor choice: the level boxes follow the
    // selectors, except where a level was set by hand, before anything is
    // converted (an emptied box takes its dopant's level).
    ApplyModeToSelectors(false);
    Fill(CheckBox2->isChecked() ? LevelFill::Linked : LevelFill::Donor, true);

    convertInputs(StoredParams);
    const TCarrierParams converted = StoredParams;

    // A selected sample overrides the details edits.
    ApplyHostRow(ComboBox1->ItemIndex(), StoredParams.Host);

    const RunCheckOutcome checks = CheckRun(StoredParams);
    if (checks.askAboutFineStep
        && !m_messages.Question(
            this, QString::fromUtf8(kFineStepQuestion), QStringLiteral("お知らせ"), QuestionButtons::OkCancel))
        return;
    if (checks.rangeNotice)
        m_messages.Notice(QString::fromStdString(*checks.rangeNotice));
    if (checks.refusal) {
        m_messages.Notice(QString::fromStdString(*checks.refusal));
        if (QLineEdit* box = InputEdits()[InputIndex(*checks.refusedField)]; box->isVisibleTo(this)) {
            box->setFocus();
            box->selectAll();
        }
        return;
    }

    // A sweep still running or paused (Run reached through Open or after
    // Defaults) is stopped first: cut off, so that only the new worker feeds
    // the window.
    const RunRequest request = runRequest(converted);
    CarryOut(RunState.Run(Worker && Worker->Running()), &request);
}

void TForm1::convertInputs(TCarrierParams& params) const
{
    // An impurity box the doping mode hides stands for an impurity left out:
    // emptied by クリア it counts as 0, as the mode set it.
    const auto edits = InputEdits();
    for (const InputField field : kInputFields) {
        QLineEdit* edit = edits[InputIndex(field)];
        const bool leftOut = !IsHostField(field) && edit->text().isEmpty() && !edit->isVisibleTo(this);
        FieldOf(params, field) = leftOut ? 0 : StrToFloat(edit);
    }
}

RunRequest TForm1::runRequest(const TCarrierParams& converted) const
{
    RunRequest request;
    request.params = converted;
    if (const int sample = ComboBox1->ItemIndex(); sample >= 0)
        request.sampleIndex = sample;
    request.dopingMode = DopingMode();
    const TSweepOptions options = chosenSweepOptions();
    request.statistics = options.statistics;
    request.hostModel = options.hostModel;
    request.jobs = 1; // the window's own thread shows; one worker computes
    request.live = m_choices;
    request.mobility = m_fittedMobility;
    return request;
}

void TForm1::Button2Click(QObject*)
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    levelSource(InputField::dED) = levelSource(InputField::dEA) = LevelSource::Program;
    m_charts->Clear();
    StringGrid1->ClearCells();
    ClearValidityWarning();
    clearRegimeAnalysis();
    Pins->EndRun(); // the kept curves stay until 残した曲線を消す
    m_resultsShown = false;
    showModelStatus();
    CarryOut(RunState.Clear());
    GiveBackFreedMemory(); // a fine sweep's charts and rows
}

void TForm1::Button3Click(QObject*)
{
    CarryOut(RunState.Stop());
}

void TForm1::Button4Click(QObject*)
{
    CarryOut(RunState.Pause());
}

void TForm1::Button5Click(QObject*)
{
    CarryOut(RunState.Resume());
}

void TForm1::Exit1Click(QObject*)
{
    if (m_messages.Question(
            this, QStringLiteral("終了してよろしいですか"), QStringLiteral("終了"), QuestionButtons::YesNo))
        close();
}

// ------------------------------------------------------------ the worker's host

void TForm1::ClearResults(const TCarrierParams& run)
{
    ClearResultWidgets();
    Pins->BeginRun(run, m_runStatistics, m_runHostModel);
    // Room for every point from the start: growing by copies stalls the window
    // for tens of milliseconds on a fine sweep.
    const double points = (run.TEnd - run.TStart) / run.TStep + 2;
    const bool known = run.TStep > 0 && points > 0 && points <= kReservedSamples;
    StringGrid1->Model().Record().Begin(
        run, m_runStatistics, m_runHostModel, known ? static_cast<std::size_t>(points) : 0, m_fittedMobility);
    m_charts->ExpectPoints(known ? static_cast<int>(points) : 0);
}

void TForm1::PlotPoint(const TSweepSample& sample)
{
    m_charts->PlotPoint(sample);
}

void TForm1::ListPoint(const TSweepSample& sample, double TStep)
{
    StringGrid1->ListPoint(sample, TStep);
    m_validity.Add(sample.point.T, sample.flags);
}

void TForm1::ShowVerdict(std::string_view text)
{
    // The same verdict point after point: nothing to convert or redraw.
    if (text == m_shownVerdict && Edit8->text() == m_shownVerdictText)
        return;
    m_shownVerdict = text;
    m_shownVerdictText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (Edit8->text() != m_shownVerdictText)
        Edit8->setText(m_shownVerdictText);
}

void TForm1::RunFinished(SweepEnd end)
{
    RunState.Idle();
    ShowRunButtons();
    m_charts->Flush();
    m_charts->RepaintVisible();
    ShowValidityWarning();
    if (const RunRecord& record = StringGrid1->Model().Record(); !record.Empty()) {
        // After 中止 the analysis says where the run ended, and nothing of what lies beyond.
        const auto stoppedAt = end == SweepEnd::Terminated ? std::optional(record.LastT()) : std::nullopt;
        Memo1->setPlainText(QString::fromStdString(RegimeSummaryText(record.Analyse(), stoppedAt)));
    }
    GiveBackFreedMemory(); // after the analysis, whose lists of the points are freed by then
    if (end == SweepEnd::NonPositiveTemperature)
        m_messages.Notice(QString::fromUtf8(kNonPositiveTemperatureNotice));
}

// The sweep broke off on an error: the buttons come back and the error
// dialog says why, as for an error in a handler.
void TForm1::RunFailed(const std::string& message)
{
    RunState.Idle();
    ShowRunButtons();
    m_charts->Flush();
    GiveBackFreedMemory();
    m_charts->RepaintVisible();
    ShowValidityWarning();
    m_messages.Error(QStringLiteral("掃引を最後まで終えられませんでした: %1").arg(QString::fromStdString(message)));
}

} // namespace mireval
