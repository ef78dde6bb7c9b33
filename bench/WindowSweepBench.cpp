// The 99,001-point sweep (Si, ND = 1e16 cm^-3, dED = 45 meV, 10 K to 1000 K by
// 0.01 K) in the real window, against mireval-sweep --jobs 1 on the same
// input in the same run. Prints wall and CPU time of both (the window's from
// the click on 実行 until the run's analysis is shown and the window has
// nothing more to do, the CPU of the whole process), the longest the
// event loop went unanswered, the memory kept per point, and the CPU the
// idle window uses over 5 s.
//
// Usage: mireval_window_bench [--page chart|grid] [--hog] [--clear-memory [--fd]]
//   --page  the page on show during the sweep (default chart: the n chart)
//   --hog   another process keeps one core busy meanwhile (ended with the bench)
//   --clear-memory  instead: the memory a refused Run with a step of 0 takes,
//           and what a million-point run holds (VmRSS, VmHWM, and by holder)
//           at its end and after クリア, with the n chart on show, first
//           under Boltzmann statistics, then under Fermi–Dirac
//   --fd    with --clear-memory: Fermi–Dirac first
// Run offscreen (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "AnsweredMessages.h"
#include "ProcessFigures.h"
#include "SiliconByHand.h"
#include "cli/SweepCommand.h"
#include "run/RunRecord.h"
#include "ui/Fonts.h"
#include "ui/FreedMemory.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <qcustomplot.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace mireval;
using namespace mireval::bench;

namespace {

struct Cost {
    double wall = 0, cpu = 0;
};

Cost headless()
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    RunSweepCommand({ "--sample", "Si", "--ND", "1e16", "--dED", "45", "--TStart", "10", "--TEnd", "1000", "--TStep",
                        "0.01", "--format", "csv", "--jobs", "1" },
        devNull, devNull, interrupted);
    std::fclose(devNull);
    return { static_cast<double>(clock.nsecsElapsed()) / 1e9, ProcessCpuSeconds() - cpuBefore };
}

// Another process that keeps one core busy for at most a minute.
pid_t startHog()
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(60);
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
    }
    return pid;
}

// The CPU the window uses left alone for `ms`: the event loop waits with no
// timer of ours waking it before the end (a QTimer of its own: clang-analyzer
// takes the slot object of QTimer::singleShot for a leak).
double idleCpuSeconds(int ms)
{
    const double before = ProcessCpuSeconds();
    QEventLoop idle;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &idle, &QEventLoop::quit);
    end.start(ms);
    idle.exec();
    return ProcessCpuSeconds() - before;
}

// What the process holds at one moment: absolute, as a user reads it off
// /proc/self/status, and what the allocator says of it.
struct MemoryFigures {
    long rss = 0, hwm = 0, anonymous = 0, heapInUse = 0, heapFreeKept = 0;
};

MemoryFigures memoryNow()
{
    const HeapFigures heap = Heap();
    return { StatusBytes("VmRSS:"), StatusBytes("VmHWM:"), AnonymousResidentBytes(), heap.inUse, heap.freeKept };
}

double megabytes(long bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

void printMemory(const char* what, const MemoryFigures& now, const MemoryFigures& base)
{
    std::printf("%-22s VmRSS %6.1f MB, VmHWM %6.1f MB (anonymous %+7.1f MB; allocated %+7.1f MB,"
                " free kept by malloc %5.1f MB)\n",
        what, megabytes(now.rss), megabytes(now.hwm), megabytes(now.anonymous - base.anonymous),
        megabytes(now.heapInUse - base.heapInUse), megabytes(now.heapFreeKept));
}

// The points the window's charts hold, curve by curve: 16 bytes each
// (QCPGraphData). A curve sharing another's points (ni on the p chart, Ec
// on the EF chart) is counted once.
void printHeldPoints(const TForm1& form, long allocated)
{
    std::vector<const QCPGraphDataContainer*> seen;
    long points = 0;
    int curves = 0;
    for (const QCustomPlot* chart :
        { form.Chart1, form.Chart2, form.Chart3, form.Chart4, form.Chart5, form.Chart6, form.Chart7, form.Chart8 }) {
        for (int g = 0; g < chart->graphCount(); ++g) {
            const QCPGraphDataContainer* data = chart->graph(g)->data().data();
            if (data->size() < 3 || std::find(seen.begin(), seen.end(), data) != seen.end())
                continue;
            seen.push_back(data);
            points += data->size();
            ++curves;
        }
    }
    const long rows = form.StringGrid1->RowCount() - 1;
    const long charts = points * static_cast<long>(sizeof(QCPGraphData));
    const auto rowBytes = static_cast<long>(RunRecord::BytesPerRow());
    const long record = rows * rowBytes;
    const long view = rows * 8; // the grid view's vertical header: a section of 8 bytes per row
    std::printf("held:                  %d curves with %ld points: %.1f MB; record %ld rows x %ld B: %.1f MB;"
                " grid view %ld rows x 8 B: %.1f MB; sum %.1f MB of %.1f MB allocated\n",
        curves, points, megabytes(charts), rows, rowBytes, megabytes(record), rows, megabytes(view),
        megabytes(charts + record + view), megabytes(allocated));
}

// A million-point run and クリア under the given statistics, with the n
// chart on show: what the window holds at the run's end and after クリア.
bool runAndClear(TForm1& form, bool fermiDirac, const MemoryFigures& base)
{
    form.FermiDirac1->setChecked(fermiDirac);
    // クリア empties ND, ΔED, NA and ΔEA: typed again for every run.
    for (const auto& [edit, text] : { std::pair { form.Edit1, "1e16" }, std::pair { form.Edit2, "45" },
             std::pair { form.Edit3, "0" }, std::pair { form.Edit4, "0" }, std::pair { form.Edit7, "0.00099" } })
        edit->setText(QString::fromLatin1(text)); // 10 K to 1000 K by 0.00099 K: a million points
    QElapsedTimer clock;
    clock.start();
    form.Button1->click();
    RunEventLoopUntil([&] { return form.Button1->isEnabled(); }, 1200000);
    QTest::qWait(500); // the last repaint
    const int points = form.Series1->dataCount();
    std::printf("run:                   %s, %d points, %.1f s\n", fermiDirac ? "Fermi-Dirac" : "Boltzmann", points,
        static_cast<double>(clock.nsecsElapsed()) / 1e9);
    const MemoryFigures run = memoryNow();
    printMemory("after the run:", run, base);
    printHeldPoints(form, run.heapInUse - base.heapInUse);
    form.Button2->click();
    QTest::qWait(500);
    printMemory("after クリア:", memoryNow(), base);
    return points >= 1000000;
}

// A refused Run, then a million-point run and クリア under each statistics
// in turn (Boltzmann first unless `fermiDiracFirst`), in the same window as
// a user would: what each leaves.
int clearMemory(TForm1& form, bool fermiDiracFirst)
{
    const MemoryFigures base = memoryNow();
    printMemory("window shown:", base, base);
    form.Edit7->setText("0");
    form.Button1->click();
    QTest::qWait(200);
    printMemory("Run refused (step 0):", memoryNow(), base);
    bool complete = true;
    for (const bool fermiDirac : { fermiDiracFirst, !fermiDiracFirst })
        complete = runAndClear(form, fermiDirac, base) && complete;
    return complete ? 0 : 1;
}

// Si's host values by hand, donors at 45 meV and a step of 0.01 K: the
// 99,001-point sweep.
void typeTheSweep(TForm1& form)
{
    TypeSiliconByHand(form);
    form.Edit2->setText("45");
    form.Edit7->setText("0.01");
}

} // namespace

int main(int argc, char** argv)
{
    ShareOneArena(); // as the program does, before Qt starts its threads
    QApplication application(argc, argv);
    bool gridPage = false, hog = false, clearing = false, fermiDirac = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hog") == 0)
            hog = true;
        if (std::strcmp(argv[i], "--clear-memory") == 0)
            clearing = true;
        if (std::strcmp(argv[i], "--fd") == 0)
            fermiDirac = true;
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            gridPage = std::strcmp(argv[++i], "grid") == 0;
    }
    InstallFontSubstitutes();
    AnsweredMessages messages;
    TForm1 form(messages);
    form.show();
    form.PageControl1->setCurrentIndex(gridPage ? 4 : 0);
    QTest::qWait(300);

    const double idleCpu = clearing ? 0 : idleCpuSeconds(5000);

    typeTheSweep(form);
    if (clearing)
        return clearMemory(form, fermiDirac);

    const pid_t hogPid = hog ? startHog() : 0;
    const Cost terminal = headless();

    EventLoopGaps gaps;

    const long before = ResidentBytes();
    const long anonymousBefore = AnonymousResidentBytes();
    const long heapBefore = Heap().inUse;
    // From the click on 実行 until the run's analysis is shown and the
    // window has done all it queued after it (the last replots among them).
    const double cpuBefore = ProcessCpuSeconds();
    const double mainThreadBefore = ThreadCpuMs();
    const long faultsBefore = MinorPageFaults();
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    form.Button1->click();
    const SettledCost cost = RunEventLoopUntilSettled(
        clock, cpuBefore, [&] { return form.Button1->isEnabled() && !form.Memo1->toPlainText().isEmpty(); },
        [&] { gaps.Stop(); }, 600000);
    const double wall = cost.wall;
    const double cpu = cost.cpu;
    const double mainThreadCpu = (ThreadCpuMs() - mainThreadBefore) / 1e3;
    const long faults = MinorPageFaults() - faultsBefore;
    const long after = ResidentBytes();
    const long anonymousAfter = AnonymousResidentBytes();
    const long heapAfter = Heap().inUse;
    if (hogPid > 0) {
        kill(hogPid, SIGKILL);
        waitpid(hogPid, nullptr, 0);
    }

    const int points = form.Series1->dataCount();
    const bool finished = cost.done && form.StringGrid1->RowCount() == 99002;
    std::printf("setting:        %s, %s page, %s\n", qPrintable(QGuiApplication::platformName()),
        gridPage ? "grid" : "chart", hog ? "one core kept busy by another process" : "idle machine");
    std::printf("window sweep:   %s, %d points, %d rows; wall %.2f s, CPU %.2f s\n",
        finished ? "finished" : "NOT FINISHED", points, form.StringGrid1->RowCount() - 1, wall, cpu);
    std::printf(
        "                of which the window's own thread: CPU %.2f s; %ld page faults\n", mainThreadCpu, faults);
    std::printf(
        "                (when the analysis was first seen: wall %.2f s, CPU %.2f s)\n", cost.seenWall, cost.seenCpu);
    std::printf("mireval-sweep:  --jobs 1: wall %.2f s, CPU %.2f s\n", terminal.wall, terminal.cpu);
    std::printf("ratio:          wall %.2fx, CPU %.2fx\n", wall / terminal.wall, cpu / terminal.cpu);
    std::printf("event loop:     longest gap between 10 ms ticks %.1f ms\n", gaps.LongestMs());
    const auto perPoint = [points](long bytes) { return points ? static_cast<double>(bytes) / points : 0.0; };
    std::printf("memory:         %.1f MB more resident, %.0f bytes per point (anonymous %.0f, allocated %.0f)\n",
        static_cast<double>(after - before) / 1e6, perPoint(after - before), perPoint(anonymousAfter - anonymousBefore),
        perPoint(heapAfter - heapBefore));
    std::printf("idle window:    CPU %.3f s over 5 s (%.2f %%)\n", idleCpu, idleCpu / 5 * 100);
    return finished ? 0 : 1;
}
