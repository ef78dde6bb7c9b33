// The 99,001-point sweep (Si, ND = 1e16 cm^-3, dED = 45 meV, 10 K to 1000 K by
// 0.01 K) in the real window, against mireval-sweep --jobs 1 on the same
// input in the same run. Prints wall and CPU time of both, the longest the
// event loop went unanswered, the memory kept per point, and the CPU the
// idle window uses over 5 s.
//
// Usage: mireval_window_bench [--page chart|grid] [--hog] [--clear-memory]
//   --page  the page on show during the sweep (default chart: the n chart)
//   --hog   another process keeps one core busy meanwhile (ended with the bench)
//   --clear-memory  instead: the memory a refused Run with a step of 0 takes,
//           and what a million-point run keeps after クリア
// Run offscreen (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "AnsweredMessages.h"
#include "ProcessFigures.h"
#include "cli/SweepCommand.h"
#include "ui/Fonts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <qcustomplot.h>
#include <sys/wait.h>
#include <unistd.h>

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

void printMemory(const char* what, long resident, long heap, long residentBase, long heapBase)
{
    std::printf("%-34s resident %+8.1f MB, allocated %+8.1f MB\n", what,
        static_cast<double>(resident - residentBase) / 1e6, static_cast<double>(heap - heapBase) / 1e6);
}

// A refused Run, then a run of a million points and クリア: what each leaves.
int clearMemory(TForm1& form)
{
    const long residentBase = ResidentBytes();
    const long heapBase = Heap().inUse;
    form.Edit7->setText("0");
    form.Button1->click();
    QTest::qWait(200);
    printMemory("Run refused (step 0):", ResidentBytes(), Heap().inUse, residentBase, heapBase);

    form.Edit7->setText("0.00099"); // 10 K to 1000 K: a million points
    QElapsedTimer clock;
    clock.start();
    form.Button1->click();
    RunEventLoopUntil([&] { return form.Button1->isEnabled(); }, 1200000);
    const int points = form.Series1->dataCount();
    std::printf("run:                               %d points, %.1f s\n", points,
        static_cast<double>(clock.nsecsElapsed()) / 1e9);
    printMemory("after the run:", ResidentBytes(), Heap().inUse, residentBase, heapBase);
    form.Button2->click();
    QTest::qWait(500);
    printMemory("after クリア:", ResidentBytes(), Heap().inUse, residentBase, heapBase);
    return points >= 1000000 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bool gridPage = false, hog = false, clearing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hog") == 0)
            hog = true;
        if (std::strcmp(argv[i], "--clear-memory") == 0)
            clearing = true;
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            gridPage = std::strcmp(argv[++i], "grid") == 0;
    }
    InstallFontSubstitutes();
    AnsweredMessages messages;
    TForm1 form(messages);
    form.show();
    form.PageControl1->setCurrentIndex(gridPage ? 4 : 0);
    QTest::qWait(300);

    const double idleCpu = idleCpuSeconds(5000);

    const QStringList host { "1.17", "4.73", "636", "0.33", "0.55", "6" };
    const std::array<QLineEdit*, 6> details { form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13,
        form.Edit14 };
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i]->setText(host[static_cast<qsizetype>(i)]);
    for (QLineEdit* edit : { form.Edit3, form.Edit4, form.Edit15, form.Edit16, form.Edit17, form.Edit18 })
        edit->setText("0");
    form.Edit2->setText("45");
    form.Edit7->setText("0.01");
    if (clearing)
        return clearMemory(form);

    const pid_t hogPid = hog ? startHog() : 0;
    const Cost terminal = headless();

    EventLoopGaps gaps;

    const long before = ResidentBytes();
    const long anonymousBefore = AnonymousResidentBytes();
    const long heapBefore = Heap().inUse;
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    form.Button1->click();
    RunEventLoopUntil([&] { return form.Button1->isEnabled(); }, 600000);
    const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    gaps.Stop();
    const long after = ResidentBytes();
    const long anonymousAfter = AnonymousResidentBytes();
    const long heapAfter = Heap().inUse;
    if (hogPid > 0) {
        kill(hogPid, SIGKILL);
        waitpid(hogPid, nullptr, 0);
    }

    const int points = form.Series1->dataCount();
    const bool finished = form.Button1->isEnabled() && form.StringGrid1->RowCount() == 99002;
    std::printf("setting:        %s, %s page, %s\n", qPrintable(QGuiApplication::platformName()),
        gridPage ? "grid" : "chart", hog ? "one core kept busy by another process" : "idle machine");
    std::printf("window sweep:   %s, %d points, %d rows; wall %.2f s, CPU %.2f s\n",
        finished ? "finished" : "NOT FINISHED", points, form.StringGrid1->RowCount() - 1, wall, cpu);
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
