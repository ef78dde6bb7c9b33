// A soak of the real main window. For a given time it plays a user at the
// window on a display, a chart page showing, through the window's own widgets:
// 実行 (with the default 10 K step or a fine one that keeps the sweep running
// while the next actions come), 一時停止, 再開 (the 再開 button, or 一時停止
// again), 中止, ファイル → 開く (an example file, a name that does not exist, a
// file that disappears between the dialog and the reading, or Cancel; the
// dialog is answered as soon as it shows), クリア, and now and then another
// sample, dopant, doping mode, density, level, temperature range, デフォルト値
// or check box. Actions come 20 to 500 ms apart, drawn from a seeded random
// generator; messages are answered at once.
//
// It measures and prints:
//  - the actions of every kind, and what came of them;
//  - for every action, posted to the event loop as a queued call: the time
//    from posting to the moment it ran, and to the moment the event loop was
//    next idle (a 0 ms timer started once the action had run); the longest,
//    and every one over 1 s with what the window was doing;
//  - the longest gaps between the ticks of a 10 ms timer, each with the
//    main thread's CPU time within it (working, or waiting for the CPU);
//  - every 10 s: the resident memory (/proc/self/statm), the allocator's
//    bytes in use and free but kept (mallinfo2), the storage the chart series
//    keep, the grid's rows, and the worker objects still alive.
// It checks as it goes that every finished sweep listed each of its
// temperatures once and plotted what it listed, that a running sweep makes
// progress, and that no failure escapes a handler. A watchdog thread reports
// an event loop silent for over 1 s as it happens; after 30 s of silence, or
// on a fatal signal, it prints every thread's stack (through gdb, when there)
// and ends the program.
//
// Usage: mireval_window_soak [SECONDS] [--seed N] [--examples DIR]
//   SECONDS     how long to act (default 600)
//   --seed      the random generator's seed (default: drawn, and printed)
//   --examples  the folder of .n_p files to open (default: the source tree's examples/)
// Exit status: 0 when no action took over 1 s and nothing went wrong; 1 when
// an action took over 1 s; 2 when the window reached a broken state (a sweep
// stalled or lost points, a failure escaped a handler, the window went away);
// 3 both. An action that has not returned after 1 s is reported while it
// lasts; after 20 s the dialogs over the window are closed (a broken state),
// after 60 s the program ends (status 71). An event loop silent for 30 s ends
// it with status 70, a crash with the signal.
// tools/soak.sh builds it and runs it under xvfb-run.
#include "AnsweredMessages.h"
#include "ProcessFigures.h"
#include "engine/CarrierTypes.h"
#include "support/EventLoopWait.h"
#include "support/FileDialogAnswer.h"
#include "sweep/Thred.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <qcustomplot.h>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef MIREVAL_EXAMPLES_DIR
#define MIREVAL_EXAMPLES_DIR "examples"
#endif

using namespace mireval;
using Clock = std::chrono::steady_clock;

namespace {

// An action slower than this counts as hung.
constexpr double kHangMs = 1000;
// A running sweep that shows no new point for this long is stuck.
constexpr auto kStallLimit = std::chrono::seconds(10);
// An event loop silent this long: every thread's stack, then the end.
constexpr auto kSilenceLimit = std::chrono::seconds(30);

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

constexpr double kMb = 1024.0 * 1024.0;

double residentMb()
{
    return static_cast<double>(bench::ResidentBytes()) / kMb;
}

// What the C library's allocator holds for the program [MB]: in use, and free but kept.
std::pair<double, double> heapMb()
{
    const bench::HeapFigures heap = bench::Heap();
    return { static_cast<double>(heap.inUse) / kMb, static_cast<double>(heap.freeKept) / kMb };
}

// The storage the chart series keep [MB], capacity and all: a cleared series
// keeps what its list had reserved.
struct SeriesStorage : QCPGraphDataContainer {
    static qsizetype capacity(const QCPGraphDataContainer& data)
    {
        // A pointer to the base's member, readable on any container.
        constexpr auto list = &SeriesStorage::mData;
        return (data.*list).capacity();
    }
};

double seriesMb(ResultCharts& charts)
{
    double bytes = 0;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<double>(SeriesStorage::capacity(*charts.Series(i)->data())) * sizeof(QCPGraphData);
    return bytes / (1024.0 * 1024.0);
}

// ------------------------------------------------------------ crash and hang watch
//
// Shared with the watchdog thread and the signal handler: plain atomics and a
// fixed buffer that the main thread fills before every action.

std::atomic<long long> g_lastTickNs { 0 };
std::atomic<bool> g_watchStop { false };
char g_pidText[32];
char g_actionLine[600] = "(no action yet)";
std::mutex g_actionLineMutex; // the watchdog's reads; the signal handler reads without it

void setActionLine(const QString& line)
{
    std::lock_guard lock(g_actionLineMutex);
    const QByteArray bytes = line.toUtf8();
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), sizeof g_actionLine - 1);
    std::memcpy(g_actionLine, bytes.constData(), n);
    g_actionLine[n] = '\0';
}

void writeAll(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Every thread's stack, by gdb attached to this process (nothing when gdb is missing).
void dumpStacks()
{
    const pid_t child = fork();
    if (child == 0) {
        dup2(2, 1);
        execlp("gdb", "gdb", "-p", g_pidText, "-batch", "-nx", "-ex", "set pagination off", "-ex",
            "thread apply all bt 40", static_cast<char*>(nullptr));
        writeAll(2, "(gdb not found: no stacks)\n");
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

void onFatalSignal(int signal)
{
    writeAll(2, "\n*** CRASH: fatal signal ");
    char number[16];
    int n = 0;
    for (int s = signal; s > 0 && n < 15; s /= 10)
        number[n++] = static_cast<char>('0' + s % 10);
    for (int i = n - 1; i >= 0; --i)
        write(2, &number[i], 1);
    writeAll(2, " (");
    writeAll(2, strsignal(signal));
    writeAll(2, ")");
    writeAll(2, "\n*** last action: ");
    writeAll(2, g_actionLine);
    writeAll(2, "\n");
    dumpStacks();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void installCrashWatch()
{
    std::snprintf(g_pidText, sizeof g_pidText, "%d", static_cast<int>(getpid()));
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0); // lets the gdb we start attach to us
    for (int signal : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL }) {
        struct sigaction action { };
        action.sa_handler = onFatalSignal;
        action.sa_flags = static_cast<int>(SA_RESETHAND); // 0x80000000: the sign bit of int
        sigaction(signal, &action, nullptr);
    }
}

// Reports an event loop that has not ticked for over 1 s while it is silent,
// and ends the program after kSilenceLimit of silence.
void watchdog()
{
    bool reported = false;
    while (!g_watchStop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long last = g_lastTickNs.load();
        if (last == 0)
            continue;
        const double silentMs = static_cast<double>(nowNs() - last) / 1e6;
        if (silentMs < kHangMs) {
            reported = false;
            continue;
        }
        if (!reported) {
            reported = true;
            std::lock_guard lock(g_actionLineMutex);
            std::fprintf(stderr, "watchdog: the event loop has been silent for %.0f ms; last action: %s\n", silentMs,
                g_actionLine);
        }
        if (silentMs > static_cast<double>(std::chrono::milliseconds(kSilenceLimit).count())) {
            {
                std::lock_guard lock(g_actionLineMutex);
                std::fprintf(stderr, "\n*** HANG: the event loop has been silent for %.0f s; last action: %s\n",
                    silentMs / 1000, g_actionLine);
            }
            std::fflush(nullptr);
            dumpStacks();
            _exit(70);
        }
    }
}

// Counts Qt's own warnings by text; the first of each goes out at once.
std::map<std::string, int> g_qtMessages;

void onQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    static const char* const kinds[] = { "debug", "warning", "critical", "fatal", "info" };
    const std::string line = std::string(kinds[std::clamp(static_cast<int>(type), 0, 4)]) + ": " + text.toStdString();
    if (g_qtMessages[line]++ == 0)
        std::fprintf(stderr, "qt %s\n", line.c_str());
    if (type == QtFatalMsg)
        std::abort();
}

// ------------------------------------------------------------ the messages

// Answers every message at once and counts what was shown. The fine-step
// question is mostly answered OK, now and then Cancel.
class SoakMessages : public bench::AnsweredMessages {
public:
    explicit SoakMessages(std::mt19937_64& random)
        : AnsweredMessages(
            [this](bench::MessageKind kind, const QString& text, bool answer) { record(kind, text, answer); },
            [&random](const QString&) { return std::uniform_real_distribution<>(0, 1)(random) < 0.9; })
    {
    }

    struct Shown {
        std::string kind;
        QString text;
        bool answer = true;
    };
    std::vector<Shown> recent;         // since the start of the current action
    std::map<std::string, int> counts; // "kind: text" -> times shown
    // Failures that escaped a handler, other than a box holding no number.
    std::vector<QString> unexpectedErrors;

private:
    static std::string kindName(bench::MessageKind kind, bool answer)
    {
        switch (kind) {
        case bench::MessageKind::Question:
            return answer ? "question (OK)" : "question (Cancel)";
        case bench::MessageKind::Warning:
            return "warning";
        case bench::MessageKind::Notice:
            return "notice";
        case bench::MessageKind::Error:
            return "error";
        }
        return "?";
    }
    void record(bench::MessageKind kind, const QString& text, bool answer)
    {
        const std::string name = kindName(kind, answer);
        recent.push_back({ name, text, answer });
        ++counts[name + ": " + text.simplified().toStdString()];
        if (kind == bench::MessageKind::Error && !text.contains(QStringLiteral("は浮動小数点数ではありません")))
            unexpectedErrors.push_back(text);
    }
};

// ------------------------------------------------------------ the window

// The real main window, with counters on the calls the sweep makes into it.
class SoakForm : public TForm1 {
public:
    using TForm1::TForm1;

    long long pointsListed = 0; // every point listed since the start
    int runListed = 0;          // points listed since the running sweep cleared the results
    std::function<void(SweepEnd)> onRunFinished;

    void ClearResults(const TCarrierParams& run) override
    {
        runListed = 0;
        TForm1::ClearResults(run);
    }
    void ListPoint(const TSweepSample& sample, double TStep) override
    {
        ++pointsListed;
        ++runListed;
        TForm1::ListPoint(sample, TStep);
    }
    void RunFinished(SweepEnd end) override
    {
        TForm1::RunFinished(end);
        if (onRunFinished)
            onRunFinished(end);
    }
};

// Types `text` over the whole of the edit's text, key by key.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Picks `item` from the selector's drop-down list with the mouse.
bool pickItem(TComboBox* combo, const QString& item)
{
    const int index = combo->findText(item);
    if (index < 0 || !combo->isEnabled() || !combo->isVisible())
        return false;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    if (!RunEventLoopUntil([&] { return list->isVisible(); }, 3000)) {
        combo->hidePopup();
        return false;
    }
    const QRect place = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    return RunEventLoopUntil([&] { return !list->isVisible(); }, 3000) && combo->currentText() == item;
}

// Puts `path` in the dialog's name box as a user typing there does. A row
// still selected in the list (the window offers the last file confirmed)
// would win over the typed name: Qt deselects it only for a name box with
// focus, so the selection is cleared here first.
void typeFileName(QFileDialog* dialog, const QString& path)
{
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameBox) {
        dialog->selectFile(path);
        return;
    }
    nameBox->setFocus(Qt::OtherFocusReason);
    if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->selectionModel()->clear();
    nameBox->setText(path);
}

// Confirms the dialog as its Open button does, answering every message box
// that shows meanwhile (Qt's own "file not found"); returns their texts.
QStringList acceptAnsweringBoxes(QFileDialog* dialog)
{
    auto boxes = std::make_shared<QStringList>();
    auto* answerBox = new QTimer(dialog);
    answerBox->setInterval(5);
    QObject::connect(answerBox, &QTimer::timeout, dialog, [boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QString text = box->text().simplified();
        boxes->append(text.contains(QStringLiteral("File not found")) ? QStringLiteral("File not found") : text);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    answerBox->start();
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own; returns once a box is answered
    answerBox->stop();
    answerBox->deleteLater();
    return *boxes;
}

// The number of temperatures a sweep visits, by the sweep's own repeated addition.
long long temperatureCount(const TCarrierParams& p)
{
    long long n = 0;
    for (double T = p.TStart; T <= p.TEnd && T > 0 && n < 100'000'000; T = T + p.TStep)
        ++n;
    return n;
}

// ------------------------------------------------------------ the soak

enum Kind { Run, Pause, Resume, Stop, Open, Clear, Inputs, kKinds };
const char* const kKindNames[kKinds] = { "Run (実行)", "Pause (一時停止)", "Resume (再開)", "Stop (中止)",
    "Open (開く)", "Clear (クリア)", "Inputs" };

struct KindStats {
    int count = 0;
    double maxQueueMs = 0, maxHandlerMs = 0, maxTotalMs = 0, sumTotalMs = 0;
    std::map<std::string, int> outcomes;
};

struct RssSample {
    double t;
    double mb;
    double heapInUseMb, heapFreeMb;
    int pointsHeld;
    double seriesMb;
    int gridRows;
    int liveWorkers;
    std::string state;
};

struct Gap {
    double ms;
    double busyMs; // the main thread's CPU time within it; the rest it waited
    double at;
    std::string during;
};

// What the soak posts to itself: run the action just chosen, end the soak.
constexpr auto kRunActionEvent = static_cast<QEvent::Type>(QEvent::User);
constexpr auto kFinishEvent = static_cast<QEvent::Type>(QEvent::User + 1);

class Soak : public QObject {
public:
    Soak(SoakForm& form, SoakMessages& messages, std::mt19937_64& random, double seconds, QString examples)
        : m_form(form)
        , m_messages(messages)
        , m_random(random)
        , m_seconds(seconds)
        , m_examples(std::move(examples))
    {
        for (const QFileInfo& file :
            QDir(m_examples).entryInfoList({ QStringLiteral("*.n_p") }, QDir::Files, QDir::Name))
            m_exampleFiles << file.absoluteFilePath();
        form.onRunFinished = [this](SweepEnd end) { runFinished(end); };

        m_probe.setTimerType(Qt::PreciseTimer);
        m_probe.setInterval(10);
        connect(&m_probe, &QTimer::timeout, this, [this] { tick(); });
        m_rss.setInterval(10000);
        connect(&m_rss, &QTimer::timeout, this, [this] { sampleRss(); });
        m_watch.setInterval(250);
        connect(&m_watch, &QTimer::timeout, this, [this] { watchProgress(); });
        m_next.setSingleShot(true);
        connect(&m_next, &QTimer::timeout, this, [this] { postAction(); });
        m_idle.setSingleShot(true);
        m_idle.setInterval(0);
        connect(&m_idle, &QTimer::timeout, this, [this] { actionSettled(); });
    }

    // The whole soak; returns the exit status.
    int exec();

protected:
    void customEvent(QEvent* event) override;

private:
    // --- the state of the window, as a user sees it
    bool running() const { return m_form.Worker && m_form.Worker->Running(); }
    bool paused() const { return m_form.PauseFlag != 0; }
    int pointsHeld() const { return m_form.Charts().Series(0)->dataCount(); }
    std::string state() const;
    std::string context() const;
    double elapsed() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(m_random); }
    int below(int n) { return std::uniform_int_distribution<>(0, n - 1)(m_random); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

    // --- the loop of actions
    void setUp();
    void scheduleNext();
    void postAction();
    void runAction();
    void actionSettled();
    void tick();
    void sampleRss();
    void watchProgress();
    void runFinished(SweepEnd end);
    void brokenState(const std::string& what);

    // --- the actions; each returns what came of it
    std::string doRun();
    std::string doPause();
    std::string doResume();
    std::string doStop();
    std::string doOpen();
    std::string doClear();
    std::string doInputs();
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    bool fillBlanks();
    std::string runOutcome(const Thred* before);
    void runStarted();
    void noteWorker();
    int liveWorkers();

    void finish();
    void report();
    void reportActions(double seconds);
    void reportEventLoop();
    void reportMemory();

    SoakForm& m_form;
    SoakMessages& m_messages;
    std::mt19937_64& m_random;
    const double m_seconds;
    const QString m_examples;
    QStringList m_exampleFiles;
    QTemporaryDir m_scratch;
    int m_vanishing = 0;

    QElapsedTimer m_clock;
    QTimer m_probe, m_rss, m_watch, m_next, m_idle;
    QEventLoop m_loop;

    // the action in progress
    int m_index = 0;
    Kind m_kind = Run;
    std::string m_outcome, m_context;
    Clock::time_point m_posted, m_ran, m_returned;
    bool m_inAction = false;
    bool m_ongoingReported = false, m_rescued = false;

    // figures
    KindStats m_stats[kKinds];
    std::vector<double> m_totals;
    struct Slow {
        int index;
        Kind kind;
        std::string outcome, context;
        double queueMs, handlerMs, totalMs, at;
    };
    std::vector<Slow> m_slow; // over kHangMs
    Slow m_worst { -1, Run, {}, {}, 0, 0, 0, 0 };

    Clock::time_point m_lastTick;
    double m_lastTickCpuMs = 0;
    int m_longGapsBusy = 0,
        m_longGapsWaiting = 0; // gaps over 100 ms: mostly working, mostly waiting
    bool m_ticked = false;
    long long m_ticks = 0;
    std::vector<Gap> m_gaps; // the longest few
    int m_gapsOver[4] = {};  // 50, 100, 250, 1000 ms

    std::vector<RssSample> m_rssSamples;
    double m_rssAfterSetUp = 0, m_rssAfterEnd = 0;
    std::pair<double, double> m_heapAfterSetUp, m_heapAfterEnd;
    int m_liveAfterEnd = 0;
    double m_cpuStart = 0;

    // run checks
    long long m_expectedPoints = -1; // of the running sweep, from what Run stored
    bool m_disturbed = false;        // the results were cleared during the running sweep
    std::string m_runStep;
    std::map<std::string, int> m_ends;
    int m_checkedRuns = 0;
    // Every worker started, to see which are still alive.
    std::vector<std::weak_ptr<Thred>> m_workers;
    const Thred* m_lastWorker = nullptr;
    int m_workersStarted = 0;
    long long m_lastProgress = -1;
    Clock::time_point m_progressAt;
    bool m_stallReported = false;
    const Thred* m_fatalReported = nullptr;
    std::vector<std::string> m_broken;
};

std::string Soak::state() const
{
    if (!m_form.Worker || !m_form.Worker->Running())
        return "idle";
    if (m_form.Worker->Terminated())
        return "stopping";
    return paused() || m_form.Worker->Suspended() ? "paused" : "running";
}

std::string Soak::context() const
{
    char text[400];
    std::snprintf(text, sizeof text,
        "sweep %s, step %s, %d points on the chart, sample '%s', mode %d, buttons %c%c%c%c%c, %.0f "
        "MB",
        state().c_str(), qPrintable(m_form.Edit7->text()), pointsHeld(), qPrintable(m_form.ComboBox1->Text()),
        m_form.RadioGroup1->ItemIndex(), m_form.Button1->isEnabled() ? 'R' : '-',
        m_form.Button2->isEnabled() ? 'C' : '-', m_form.Button3->isEnabled() ? 'S' : '-',
        m_form.Button4->isEnabled() ? 'P' : '-', m_form.Button5->isEnabled() ? 'r' : '-', residentMb());
    return text;
}

void Soak::brokenState(const std::string& what)
{
    std::printf("BROKEN at %.1f s: %s\n  context: %s\n", elapsed(), what.c_str(), context().c_str());
    std::fflush(stdout);
    m_broken.push_back(what);
}

// A sample and dopants chosen with the mouse, so that every box holds a number.
void Soak::setUp()
{
    m_form.PageControl1->setCurrentIndex(0); // the electron density chart
    pickItem(m_form.ComboBox1, QStringLiteral("Si"));
    pickItem(m_form.ComboBox2, QStringLiteral("P"));
    pickItem(m_form.ComboBox2, QStringLiteral("As"));
    pickItem(m_form.ComboBox3, QStringLiteral("B"));
    pickItem(m_form.ComboBox3, QStringLiteral("Ga"));
    fillBlanks();
}

// Types a value into every visible box left empty; a hidden one (a mode's
// unused impurity, emptied by Clear) gets 0, as choosing that mode would.
bool Soak::fillBlanks()
{
    bool any = false;
    const auto edits = m_form.InputEdits();
    for (QLineEdit* edit : edits) {
        if (!edit->text().trimmed().isEmpty())
            continue;
        any = true;
        QString value = QStringLiteral("0");
        if (edit == m_form.Edit1 || edit == m_form.Edit15)
            value = QStringLiteral("1e16");
        else if (edit == m_form.Edit3 || edit == m_form.Edit17)
            value = QStringLiteral("1e10");
        else if (edit == m_form.Edit2 || edit == m_form.Edit16 || edit == m_form.Edit4 || edit == m_form.Edit18)
            value = QStringLiteral("45");
        else if (edit == m_form.Edit5 || edit == m_form.Edit7)
            value = QStringLiteral("10");
        else if (edit == m_form.Edit6)
            value = QStringLiteral("1000");
        else {
            // the host values of Si, as the details box shows them
            const char* host[] = { "1.17", "4.73", "636", "0.33", "0.55", "6" };
            const QLineEdit* hosts[] = { m_form.Edit9, m_form.Edit10, m_form.Edit11, m_form.Edit12, m_form.Edit13,
                m_form.Edit14 };
            for (int h = 0; h < 6; ++h)
                if (edit == hosts[h])
                    value = QString::fromLatin1(host[h]);
        }
        if (edit->isVisible())
            typeInto(edit, value);
        else
            edit->setText(value);
    }
    return any;
}

int Soak::exec()
{
    m_clock.start();
    m_cpuStart = bench::ProcessCpuSeconds();
    m_lastTick = Clock::now();
    m_lastTickCpuMs = bench::ThreadCpuMs();
    g_lastTickNs = nowNs();
    m_probe.start();
    setUp();
    m_rssAfterSetUp = residentMb();
    m_heapAfterSetUp = heapMb();
    std::printf("window set up: %s, page '%s', RSS %.1f MB; acting for %.0f s\n", context().c_str(),
        qPrintable(m_form.PageControl1->tabText(m_form.PageControl1->currentIndex())), m_rssAfterSetUp, m_seconds);
    std::printf("\n%8s %10s %10s %10s %12s %10s %10s %8s  %s\n", "t [s]", "RSS [MB]", "heap used", "heap free",
        "points held", "series MB", "grid rows", "workers", "sweep / actions so far / slowest action [ms]");
    std::fflush(stdout);

    m_clock.restart();
    m_cpuStart = bench::ProcessCpuSeconds();
    sampleRss();
    m_rss.start();
    m_watch.start();
    scheduleNext();
    m_loop.exec();

    report();
    const bool hung = !m_slow.empty();
    const bool broken = !m_broken.empty();
    return (hung ? 1 : 0) | (broken ? 2 : 0);
}

void Soak::scheduleNext()
{
    if (elapsed() >= m_seconds) {
        QCoreApplication::postEvent(this, new QEvent(kFinishEvent));
        return;
    }
    m_next.start(static_cast<int>(uniform(20, 500)));
}

// Chooses among what a user can do now, and posts it to the event loop.
void Soak::postAction()
{
    struct Choice {
        Kind kind;
        int weight;
    };
    std::vector<Choice> choices;
    if (m_form.Button1->isEnabled())
        choices.push_back({ Run, 20 });
    if (m_form.Button4->isEnabled() && !paused())
        choices.push_back({ Pause, 10 });
    if (m_form.Button5->isEnabled() || (m_form.Button4->isEnabled() && paused()))
        choices.push_back({ Resume, 10 });
    if (m_form.Button3->isEnabled())
        choices.push_back({ Stop, 8 });
    if (m_form.Button2->isEnabled())
        choices.push_back({ Clear, 5 });
    choices.push_back({ Open, 6 });
    choices.push_back({ Inputs, 10 });
    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    int draw = below(total);
    m_kind = choices.back().kind;
    for (const Choice& c : choices) {
        if (draw < c.weight) {
            m_kind = c.kind;
            break;
        }
        draw -= c.weight;
    }

    ++m_index;
    m_context = context();
    m_inAction = true;
    m_ongoingReported = m_rescued = false;
    m_posted = Clock::now();
    QCoreApplication::postEvent(this, new QEvent(kRunActionEvent));
}

// Posted events in place of queued calls: clang-analyzer takes the slot
// object of a queued functor call for a leak.
void Soak::customEvent(QEvent* event)
{
    if (event->type() == kRunActionEvent)
        runAction();
    else if (event->type() == kFinishEvent)
        finish();
}

void Soak::runAction()
{
    m_ran = Clock::now();
    char line[600];
    std::snprintf(line, sizeof line, "#%d %s at %.1f s; before it: %s", m_index, kKindNames[m_kind], elapsed(),
        m_context.c_str());
    setActionLine(QString::fromUtf8(line));
    m_messages.recent.clear();
    switch (m_kind) {
    case Run:
        m_outcome = doRun();
        break;
    case Pause:
        m_outcome = doPause();
        break;
    case Resume:
        m_outcome = doResume();
        break;
    case Stop:
        m_outcome = doStop();
        break;
    case Open:
        m_outcome = doOpen();
        break;
    case Clear:
        m_outcome = doClear();
        break;
    case Inputs:
        m_outcome = doInputs();
        break;
    default:
        break;
    }
    m_returned = Clock::now();
    noteWorker();
    if (!m_form.isVisible())
        brokenState("the main window is no longer shown after " + std::string(kKindNames[m_kind]));
    m_idle.start();
}

void Soak::actionSettled()
{
    const Clock::time_point idle = Clock::now();
    const double queueMs = msBetween(m_posted, m_ran);
    const double handlerMs = msBetween(m_ran, m_returned);
    const double totalMs = msBetween(m_posted, idle);
    KindStats& stats = m_stats[m_kind];
    ++stats.count;
    ++stats.outcomes[m_outcome];
    stats.maxQueueMs = std::max(stats.maxQueueMs, queueMs);
    stats.maxHandlerMs = std::max(stats.maxHandlerMs, handlerMs);
    stats.maxTotalMs = std::max(stats.maxTotalMs, totalMs);
    stats.sumTotalMs += totalMs;
    m_totals.push_back(totalMs);
    const Slow record { m_index, m_kind, m_outcome, m_context, queueMs, handlerMs, totalMs, elapsed() };
    if (totalMs > m_worst.totalMs)
        m_worst = record;
    if (totalMs > kHangMs) {
        m_slow.push_back(record);
        std::printf("SLOW ACTION #%d %s (%s) at %.1f s: ran after %.1f ms, returned after %.1f ms "
                    "more, idle after "
                    "%.1f ms in all\n  before it: %s\n  after it:  %s\n",
            m_index, kKindNames[m_kind], m_outcome.c_str(), record.at, queueMs, handlerMs, totalMs, m_context.c_str(),
            context().c_str());
        std::fflush(stdout);
    }
    m_inAction = false;
    setActionLine(
        QStringLiteral("(between actions; last #%1 %2)").arg(m_index).arg(QString::fromUtf8(kKindNames[m_kind])));
    scheduleNext();
}

void Soak::tick()
{
    const Clock::time_point now = Clock::now();
    g_lastTickNs = nowNs();
    ++m_ticks;
    const double gap = msBetween(m_lastTick, now);
    const double cpu = bench::ThreadCpuMs();
    const double busy = cpu - m_lastTickCpuMs;
    m_lastTick = now;
    m_lastTickCpuMs = cpu;
    if (!m_ticked) {
        m_ticked = true;
        return;
    }
    const double limits[4] = { 50, 100, 250, 1000 };
    for (int i = 0; i < 4; ++i)
        if (gap > limits[i])
            ++m_gapsOver[i];
    if (gap > 100)
        ++(busy > gap / 2 ? m_longGapsBusy : m_longGapsWaiting);
    if (m_gaps.size() < 5 || gap > m_gaps.back().ms) {
        const std::string during = m_inAction
            ? "during #" + std::to_string(m_index) + " " + kKindNames[m_kind]
            : "between actions (after #" + std::to_string(m_index) + " " + kKindNames[m_kind] + "), sweep " + state();
        m_gaps.push_back({ gap, busy, elapsed(), during });
        std::sort(m_gaps.begin(), m_gaps.end(), [](const Gap& a, const Gap& b) { return a.ms > b.ms; });
        if (m_gaps.size() > 5)
            m_gaps.pop_back();
    }
}

void Soak::noteWorker()
{
    if (m_form.Worker && m_form.Worker.get() != m_lastWorker) {
        m_lastWorker = m_form.Worker.get();
        m_workers.push_back(m_form.Worker);
        ++m_workersStarted;
    }
}

// Workers whose objects still exist, the window's current one included.
int Soak::liveWorkers()
{
    std::erase_if(m_workers, [](const std::weak_ptr<Thred>& w) { return w.expired(); });
    return static_cast<int>(m_workers.size());
}

void Soak::sampleRss()
{
    const auto [inUse, kept] = heapMb();
    const RssSample sample { elapsed(), residentMb(), inUse, kept, pointsHeld(), seriesMb(m_form.Charts()),
        m_form.StringGrid1->RowCount(), liveWorkers(), state() };
    m_rssSamples.push_back(sample);
    int actions = 0;
    for (const KindStats& s : m_stats)
        actions += s.count;
    std::printf("%8.0f %10.1f %10.1f %10.1f %12d %10.1f %10d %8d  %s / %d / %.0f ms\n", sample.t, sample.mb,
        sample.heapInUseMb, sample.heapFreeMb, sample.pointsHeld, sample.seriesMb, sample.gridRows, sample.liveWorkers,
        sample.state.c_str(), actions, m_worst.totalMs);
    std::fflush(stdout);
}

// What is on top of the window: the modal widget, and every other window shown.
std::string windowsShown(const QWidget* mainWindow)
{
    std::string text;
    auto describe = [](const QWidget* w) {
        return std::string(w->metaObject()->className()) + " '" + w->windowTitle().toStdString() + "'"
            + (w->objectName().isEmpty() ? "" : " (" + w->objectName().toStdString() + ")");
    };
    if (const QWidget* modal = QApplication::activeModalWidget())
        text = "modal: " + describe(modal);
    else
        text = "no modal window";
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != mainWindow && w->isVisible())
            text += "; shown: " + describe(w);
    return text;
}

// An action must come back to the event loop; a running sweep must show
// points; a worker must not die of an exception.
void Soak::watchProgress()
{
    if (m_inAction) {
        const double ms = msBetween(m_posted, Clock::now());
        if (ms > kHangMs && !m_ongoingReported) {
            m_ongoingReported = true;
            std::printf("ACTION NOT DONE after %.0f ms: #%d %s at %.1f s; %s\n  before it: %s\n", ms, m_index,
                kKindNames[m_kind], elapsed(), windowsShown(&m_form).c_str(), m_context.c_str());
            std::fflush(stdout);
        }
        if (ms > 20000 && !m_rescued) {
            // Stacks for the record, then every dialog over the window is closed.
            m_rescued = true;
            brokenState("action #" + std::to_string(m_index) + " " + kKindNames[m_kind]
                + " has not returned after 20 s; " + windowsShown(&m_form));
            std::fflush(nullptr);
            dumpStacks();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    dialog->reject();
        }
        if (ms > 60000) {
            std::printf("*** HANG: action #%d has not returned after 60 s\n", m_index);
            std::fflush(nullptr);
            dumpStacks();
            _exit(71);
        }
    }

    const Thred* worker = m_form.Worker.get();
    if (worker && worker != m_fatalReported && !worker->FatalException().empty()) {
        m_fatalReported = worker;
        brokenState("the sweep worker failed: " + worker->FatalException());
    }
    const bool active = running() && !m_form.Worker->Suspended();
    const Clock::time_point now = Clock::now();
    if (!active || m_form.pointsListed != m_lastProgress) {
        m_lastProgress = m_form.pointsListed;
        m_progressAt = now;
        m_stallReported = false;
        return;
    }
    if (!m_stallReported && now - m_progressAt > kStallLimit) {
        m_stallReported = true;
        brokenState(std::string(m_form.Worker->Terminated() ? "a stopped sweep has not ended"
                                                            : "a running sweep has shown no point")
            + " for " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStallLimit).count()) + " s");
    }
}

void Soak::runStarted()
{
    m_expectedPoints = temperatureCount(m_form.StoredParams);
    m_disturbed = false;
    m_runStep = m_form.Edit7->text().toStdString();
}

void Soak::runFinished(SweepEnd end)
{
    static const char* const names[] = { "completed", "stopped", "invalid input", "reached 0 K" };
    ++m_ends[names[static_cast<int>(end)]];
    // Every point listed was plotted first, and nothing else was.
    if (!m_disturbed && pointsHeld() != m_form.runListed)
        brokenState("a sweep ended (" + std::string(names[static_cast<int>(end)]) + ") with "
            + std::to_string(pointsHeld()) + " points on the chart but " + std::to_string(m_form.runListed)
            + " listed");
    if (end == SweepEnd::Completed && m_expectedPoints >= 0) {
        ++m_checkedRuns;
        if (m_form.runListed != m_expectedPoints)
            brokenState("a sweep of step " + m_runStep + " completed with " + std::to_string(m_form.runListed)
                + " points listed; its range has " + std::to_string(m_expectedPoints));
    }
    m_expectedPoints = -1;
}

std::string Soak::runOutcome(const Thred* before)
{
    if (m_form.Worker.get() != before && m_form.Worker) {
        runStarted();
        return "started";
    }
    for (const SoakMessages::Shown& shown : m_messages.recent) {
        if (shown.kind.rfind("question", 0) == 0 && !shown.answer)
            return "cancelled at the fine-step question";
        if (shown.kind == "notice")
            return "refused: " + shown.text.toStdString();
        if (shown.kind == "error")
            return "error: a box held no number";
    }
    return "nothing happened";
}

std::string Soak::doRun()
{
    // The step: mostly the default, often one fine enough that the sweep is still going at the next
    // action.
    static const std::vector<std::pair<const char*, int>> steps { { "10", 30 }, { "1", 10 }, { "0.1", 15 },
        { "0.01", 20 }, { "0.002", 15 }, { "0.001", 10 } };
    int draw = below(100);
    QString step = QStringLiteral("10");
    for (const auto& [text, weight] : steps) {
        if (draw < weight) {
            step = QString::fromLatin1(text);
            break;
        }
        draw -= weight;
    }
    if (m_form.Edit7->text() != step)
        typeInto(m_form.Edit7, step);
    // A range the window refuses is mostly set right before running.
    bool ok5 = false, ok6 = false;
    const double start = m_form.Edit5->text().toDouble(&ok5), end = m_form.Edit6->text().toDouble(&ok6);
    if ((!ok5 || !ok6 || start <= 0 || end > 1000 || start >= end) && chance(0.7)) {
        typeInto(m_form.Edit5, QStringLiteral("10"));
        typeInto(m_form.Edit6, QStringLiteral("1000"));
    }
    if (chance(0.85))
        fillBlanks();
    const Thred* before = m_form.Worker.get();
    click(m_form.Button1);
    return "step " + step.toStdString() + ": " + runOutcome(before);
}

std::string Soak::doPause()
{
    if (!m_form.Button4->isEnabled())
        return "button already disabled";
    const bool wasRunning = state() == "running";
    click(m_form.Button4);
    return wasRunning ? "paused a running sweep" : "paused after the sweep ended";
}

std::string Soak::doResume()
{
    if (m_form.Button5->isEnabled() && chance(0.6)) {
        click(m_form.Button5);
        return "with 再開";
    }
    if (m_form.Button4->isEnabled() && paused()) {
        click(m_form.Button4);
        return "with 一時停止 again";
    }
    if (m_form.Button5->isEnabled()) {
        click(m_form.Button5);
        return "with 再開";
    }
    return "buttons already disabled";
}

std::string Soak::doStop()
{
    if (!m_form.Button3->isEnabled())
        return "button already disabled";
    const std::string before = state();
    click(m_form.Button3);
    return "stopped a " + before + " sweep";
}

std::string Soak::doClear()
{
    if (!m_form.Button2->isEnabled())
        return "button already disabled";
    const bool during = running();
    if (during)
        m_disturbed = true;
    click(m_form.Button2);
    return during ? "while a sweep went on" : "idle";
}

std::string Soak::doOpen()
{
    QFileDialog* dialog = m_form.OpenDialog1;
    const int variant = below(100);
    std::string what;
    QString intended;                               // the file the dialog should give the window
    auto qtBoxes = std::make_shared<QStringList>(); // Qt's message boxes answered over the dialog
    // Types the name and confirms; a name Qt refuses leaves the dialog open: cancel it.
    auto typeAndOpen = [qtBoxes](const QString& name, std::function<void()> onAccepted) {
        return [qtBoxes, name, onAccepted = std::move(onAccepted)](QFileDialog* shown) {
            if (onAccepted)
                QObject::connect(shown, &QDialog::accepted, shown, onAccepted, Qt::SingleShotConnection);
            typeFileName(shown, name);
            *qtBoxes = acceptAnsweringBoxes(shown);
            if (shown->isVisible())
                shown->reject();
        };
    };
    if (variant < 75 && !m_exampleFiles.isEmpty()) {
        intended = pick(std::vector<QString>(m_exampleFiles.begin(), m_exampleFiles.end()));
        what = "example " + QFileInfo(intended).fileName().toStdString();
        AnswerWhenShown(dialog, typeAndOpen(intended, {}));
    } else if (variant < 85) {
        // Qt's dialog refuses a name that does not exist with its own message
        // box; the user answers it and cancels the dialog.
        const QString missing = QDir(m_examples).absoluteFilePath(QStringLiteral("no-such-file-%1.n_p").arg(m_index));
        what = "a name that does not exist";
        AnswerWhenShown(dialog, typeAndOpen(missing, {}));
    } else if (variant < 95 && !m_exampleFiles.isEmpty() && m_scratch.isValid()) {
        // A file that is gone by the time the window reads it.
        intended = m_scratch.filePath(QStringLiteral("vanishing-%1.n_p").arg(++m_vanishing));
        QFile::copy(pick(std::vector<QString>(m_exampleFiles.begin(), m_exampleFiles.end())), intended);
        what = "a file that disappears once chosen";
        AnswerWhenShown(dialog, typeAndOpen(intended, [intended] { QFile::remove(intended); }));
    } else {
        what = "cancelled";
        AnswerWhenShown(dialog, [](QFileDialog* shown) { shown->reject(); });
    }
    const Thred* before = m_form.Worker.get();
    const bool during = running();
    m_form.Open1->trigger();
    std::string outcome = runOutcome(before);
    for (const SoakMessages::Shown& shown : m_messages.recent)
        if (shown.kind == "warning")
            outcome = "warning: " + shown.text.toStdString();
    if (!qtBoxes->isEmpty())
        outcome = "Qt's box '" + qtBoxes->join(QStringLiteral("', '")).left(60).toStdString()
            + "' answered, dialog cancelled; " + outcome;
    if (!intended.isEmpty() && dialog->selectedFiles().value(0) != intended)
        outcome += " (the dialog gave " + dialog->selectedFiles().value(0).toStdString() + ")";
    if (dialog->isVisible()) {
        brokenState("the open dialog is still shown after " + what);
        dialog->reject();
    }
    return what + ": " + outcome + (during && outcome == "started" ? " (over a sweep)" : "");
}

std::string Soak::doInputs()
{
    const int variant = below(100);
    if (variant < 25) {
        const QString sample = chance(0.5) ? QStringLiteral("Si") : QStringLiteral("Ge");
        const bool picked = pickItem(m_form.ComboBox1, sample);
        return "sample " + sample.toStdString() + (picked ? "" : " (not picked)")
            + (running() ? " during a sweep" : "");
    }
    if (variant < 40) {
        const bool donor = chance(0.5);
        TComboBox* combo = donor ? m_form.ComboBox2 : m_form.ComboBox3;
        if (!combo->isEnabled())
            return std::string(donor ? "donor" : "acceptor") + " selector disabled";
        const QString item = combo->itemText(below(combo->count()));
        const bool picked = pickItem(combo, item);
        return std::string(donor ? "donor " : "acceptor ") + (picked ? "picked" : "not picked");
    }
    if (variant < 55) {
        const int mode = below(4);
        if (auto* button = m_form.RadioGroup1->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(mode)))
            click(button);
        return "doping mode " + std::to_string(mode);
    }
    if (variant < 75) {
        std::vector<QLineEdit*> boxes;
        for (QLineEdit* edit : { m_form.Edit1, m_form.Edit2, m_form.Edit3, m_form.Edit4, m_form.Edit15, m_form.Edit16,
                 m_form.Edit17, m_form.Edit18 })
            if (edit->isVisible())
                boxes.push_back(edit);
        if (boxes.empty())
            return "no impurity box shown";
        QLineEdit* edit = pick(boxes);
        const bool density =
            edit == m_form.Edit1 || edit == m_form.Edit3 || edit == m_form.Edit15 || edit == m_form.Edit17;
        static const std::vector<QString> densities { "1e14", "1e15", "5e15", "1e16", "3e16", "1e17", "1e18" };
        static const std::vector<QString> levels { "10", "30", "45", "54", "72", "120", "160" };
        QString value = density ? pick(densities) : pick(levels);
        std::string kind = density ? "density" : "level";
        const int odd = below(100);
        if (odd < 4) {
            value = QStringLiteral("-1e15");
            kind = "negative";
        } else if (odd < 7) {
            value = QStringLiteral("1e1x");
            kind = "not a number";
        }
        typeInto(edit, value);
        return "typed a " + kind;
    }
    if (variant < 85) {
        static const std::vector<std::pair<QString, QString>> ranges { { "10", "1000" }, { "10", "1000" },
            { "50", "600" }, { "100", "800" }, { "20", "300" }, { "10", "1200" }, { "600", "300" }, { "0", "500" } };
        const auto& [start, end] = pick(ranges);
        typeInto(m_form.Edit5, start);
        typeInto(m_form.Edit6, end);
        const double s = start.toDouble(), e = end.toDouble();
        return s > 0 && e <= 1000 && s < e ? "range" : "a range the window refuses";
    }
    if (variant < 92) {
        m_form.N2->trigger();
        return std::string("defaults (デフォルト値)") + (running() ? " during a sweep" : "");
    }
    if (variant < 96) {
        click(m_form.CheckBox1);
        return "details box (試料詳細)";
    }
    click(m_form.CheckBox2);
    return "linked levels (連動)";
}

// Ends the actions, brings the window to rest, and ends the event loop.
void Soak::finish()
{
    m_next.stop();
    m_watch.stop();
    m_rss.stop();
    sampleRss();
    setActionLine(QStringLiteral("(the soak's end: stopping and clearing)"));
    // Stop what runs (a sweep left running behind デフォルト値 cannot be stopped: wait for it).
    if (m_form.Button3->isEnabled())
        click(m_form.Button3);
    if (!RunEventLoopUntil([&] { return !running() || m_form.Worker->Suspended(); }, 60000))
        brokenState("the last sweep did not end within 60 s of the soak's end");
    if (m_form.Button2->isEnabled())
        click(m_form.Button2);
    RunEventLoopUntil([] { return false; }, 2000);
    m_rssAfterEnd = residentMb();
    m_heapAfterEnd = heapMb();
    m_liveAfterEnd = liveWorkers();
    m_probe.stop();
    m_loop.quit();
}

// What the actions took and what came of them.
void Soak::reportActions(double seconds)
{
    int actions = 0;
    for (const KindStats& s : m_stats)
        actions += s.count;

    std::printf("\n== actions: %d in %.0f s\n", actions, seconds);
    std::printf("%-18s %6s %12s %12s %12s %12s\n", "", "count", "max queue", "max handler", "max total", "mean total");
    for (int k = 0; k < kKinds; ++k) {
        const KindStats& s = m_stats[k];
        std::printf("%-18s %6d %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", kKindNames[k], s.count, s.maxQueueMs,
            s.maxHandlerMs, s.maxTotalMs, s.count ? s.sumTotalMs / s.count : 0.0);
    }
    std::printf("(queue: posted to run; handler: run to return; total: posted to the next idle "
                "turn of the event loop)\n");
    std::printf("\n== what came of them\n");
    for (int k = 0; k < kKinds; ++k)
        for (const auto& [outcome, n] : m_stats[k].outcomes)
            std::printf("  %-18s %5d  %s\n", kKindNames[k], n, outcome.c_str());
}

// How long the event loop went unanswered.
void Soak::reportEventLoop()
{
    std::vector<double> sorted = m_totals;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](double q) {
        return sorted.empty()
            ? 0.0
            : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
    };
    std::printf("\n== event loop\n");
    std::printf("action latency (post to idle): median %.1f ms, 99th percentile %.1f ms, max %.1f ms\n",
        percentile(0.5), percentile(0.99), sorted.empty() ? 0.0 : sorted.back());
    if (m_worst.index > 0)
        std::printf("slowest action: #%d %s (%s) at %.1f s: queue %.1f ms, handler %.1f ms, total "
                    "%.1f ms\n  before it: %s\n",
            m_worst.index, kKindNames[m_worst.kind], m_worst.outcome.c_str(), m_worst.at, m_worst.queueMs,
            m_worst.handlerMs, m_worst.totalMs, m_worst.context.c_str());
    std::printf("actions over 1 s: %zu\n", m_slow.size());
    for (const Slow& s : m_slow)
        std::printf("  #%d %s (%s) at %.1f s: %.1f ms; before it: %s\n", s.index, kKindNames[s.kind], s.outcome.c_str(),
            s.at, s.totalMs, s.context.c_str());
    std::printf("10 ms timer: %lld ticks; longest gap %.1f ms; gaps over 50 / 100 / 250 / 1000 ms: "
                "%d / %d / %d / %d\n",
        m_ticks, m_gaps.empty() ? 0.0 : m_gaps.front().ms, m_gapsOver[0], m_gapsOver[1], m_gapsOver[2], m_gapsOver[3]);
    for (const Gap& g : m_gaps)
        std::printf("  %7.1f ms at %6.1f s (main thread on the CPU for %.1f ms of it), %s\n", g.ms, g.at, g.busyMs,
            g.during.c_str());
    std::printf("gaps over 100 ms: %d with the main thread working most of the time, %d with it "
                "mostly waiting "
                "for the CPU or the display\n",
        m_longGapsBusy, m_longGapsWaiting);
}

// Resident memory over the soak and after its end.
void Soak::reportMemory()
{
    std::printf("\n== resident memory (every 10 s; heap: the allocator's bytes in use and free but kept, "
                "in MB; "
                "series: the storage the four chart series keep; workers: worker objects still alive)\n"
                "%8s %10s %10s %10s %12s %10s %10s %8s  %s\n",
        "t [s]", "RSS [MB]", "heap used", "heap free", "points held", "series MB", "grid rows", "workers", "sweep");
    double maxMb = 0;
    for (const RssSample& s : m_rssSamples) {
        std::printf("%8.0f %10.1f %10.1f %10.1f %12d %10.1f %10d %8d  %s\n", s.t, s.mb, s.heapInUseMb, s.heapFreeMb,
            s.pointsHeld, s.seriesMb, s.gridRows, s.liveWorkers, s.state.c_str());
        maxMb = std::max(maxMb, s.mb);
    }
    if (!m_rssSamples.empty()) {
        std::printf(
            "RSS first %.1f MB, last %.1f MB, max %.1f MB\n", m_rssSamples.front().mb, m_rssSamples.back().mb, maxMb);
        std::printf("after set-up:                 RSS %.1f MB, heap used %.1f MB, free but kept %.1f MB\n",
            m_rssAfterSetUp, m_heapAfterSetUp.first, m_heapAfterSetUp.second);
        std::printf("after the final Stop and Clear: RSS %.1f MB, heap used %.1f MB, free but kept "
                    "%.1f MB; "
                    "%d of %d workers still alive\n",
            m_rssAfterEnd, m_heapAfterEnd.first, m_heapAfterEnd.second, m_liveAfterEnd, m_workersStarted);
        // The low-water mark of each minute: what stays when little is held.
        std::printf("lowest RSS per minute:");
        for (std::size_t i = 0; i < m_rssSamples.size();) {
            const int minute = static_cast<int>(m_rssSamples[i].t / 60);
            double low = m_rssSamples[i].mb;
            for (; i < m_rssSamples.size() && static_cast<int>(m_rssSamples[i].t / 60) == minute; ++i)
                low = std::min(low, m_rssSamples[i].mb);
            std::printf(" %.0f", low);
        }
        std::printf(" MB\n");
    }
}

void Soak::report()
{
    const double seconds = elapsed();
    const double cpu = bench::ProcessCpuSeconds() - m_cpuStart;
    reportActions(seconds);
    reportEventLoop();

    std::printf("\n== sweeps\n");
    std::printf("points listed: %lld; runs ended:", m_form.pointsListed);
    for (const auto& [end, n] : m_ends)
        std::printf(" %s %d,", end.c_str(), n);
    std::printf(" (%d completed runs checked point for point)\n", m_checkedRuns);

    std::printf("\n== messages answered\n");
    for (const auto& [text, n] : m_messages.counts)
        std::printf("  %5d  %s\n", n, text.c_str());
    if (!g_qtMessages.empty()) {
        std::printf("\n== Qt's own messages\n");
        for (const auto& [text, n] : g_qtMessages)
            std::printf("  %5d  %s\n", n, text.c_str());
    }

    reportMemory();
    std::printf("CPU: %.1f s over %.0f s (%.0f %% of one core)\n", cpu, seconds, seconds > 0 ? cpu / seconds * 100 : 0);

    if (!m_messages.unexpectedErrors.empty())
        for (const QString& text : m_messages.unexpectedErrors)
            m_broken.push_back("a failure escaped a handler: " + text.simplified().toStdString());
    std::printf("\n== result\nactions over 1 s: %zu; broken states: %zu\n", m_slow.size(), m_broken.size());
    for (const std::string& what : m_broken)
        std::printf("BROKEN: %s\n", what.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    installCrashWatch();
    qInstallMessageHandler(onQtMessage);
    QApplication application(argc, argv);

    double seconds = 600;
    std::uint64_t seed = (static_cast<std::uint64_t>(std::random_device {}()) << 32)
        ^ static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    QString examples = QStringLiteral(MIREVAL_EXAMPLES_DIR);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = std::stoull(argv[++i]);
        else if (arg == "--examples" && i + 1 < argc)
            examples = QString::fromLocal8Bit(argv[++i]);
        else if (!arg.empty() && (std::isdigit(static_cast<unsigned char>(arg[0])) || arg[0] == '.'))
            seconds = std::stod(arg);
        else {
            std::fprintf(stderr, "usage: mireval_window_soak [SECONDS] [--seed N] [--examples DIR]\n");
            return 64;
        }
    }
    std::printf("== Mireval window soak\nseed %llu (again with --seed %llu), %.0f s, platform %s, "
                "examples %s\n",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), seconds,
        qPrintable(QGuiApplication::platformName()), qPrintable(examples));
    std::fflush(stdout);

    std::thread watch(watchdog);
    std::mt19937_64 random(seed);
    InstallFontSubstitutes();
    SoakMessages messages(random);
    int status = 0;
    {
        SoakForm form(messages);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            std::printf("the window was never exposed\n");
            status = 2;
        } else {
            Soak soak(form, messages, random, seconds, examples);
            status = soak.exec();
            // Closing waits for a worker that is still finishing.
            QElapsedTimer closing;
            closing.start();
            form.close();
            std::printf("closing the window took %.1f ms\n", static_cast<double>(closing.nsecsElapsed()) / 1e6);
        }
    }
    g_watchStop = true;
    watch.join();
    std::printf("%s (exit status %d)\n",
        status == 0       ? "PASS: no action over 1 s, nothing broken"
            : status == 1 ? "FAIL: an action took over 1 s"
            : status == 2 ? "FAIL: the window reached a broken state"
                          : "FAIL: an action took over 1 s, and the window reached a broken state",
        status);
    return status;
}
