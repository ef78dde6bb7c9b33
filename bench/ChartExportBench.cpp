// Charts of the 99,001-point sweep (Si, ND = 1e16 cm^-3, dED = 45 meV, 10 K to
// 1000 K by 0.01 K) with three runs kept on them: the sweep drawn over the
// kept curves against mireval-sweep --jobs 1 on the same input, then the n
// chart saved as PNG, PDF and SVG (time and size of each) and copied.
//
// Usage: mireval_chart_export_bench   (offscreen or on a display)
#include "AnsweredMessages.h"
#include "ProcessFigures.h"
#include "SiliconByHand.h"
#include "cli/SweepCommand.h"
#include "ui/ChartExport.h"
#include "ui/Fonts.h"
#include "ui/PinnedRuns.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <qcustomplot.h>

using namespace mireval;

namespace {

double seconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double headless()
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    QElapsedTimer clock;
    clock.start();
    RunSweepCommand({ "--sample", "Si", "--ND", "1e16", "--dED", "45", "--TStart", "10", "--TEnd", "1000", "--TStep",
                        "0.01", "--format", "csv", "--jobs", "1" },
        devNull, devNull, interrupted);
    std::fclose(devNull);
    return seconds(clock);
}

// Runs the sweep and says how long it took and the longest the event loop went unanswered.
std::pair<double, double> sweep(TForm1& form)
{
    bench::EventLoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    form.Button1->click();
    bench::RunEventLoopUntil([&] { return form.Button1->isEnabled(); }, 600000);
    return { seconds(clock), gaps.LongestMs() };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    bench::AnsweredMessages messages;
    TForm1 form(messages);
    form.show();
    form.PageControl1->setCurrentIndex(0);
    QTest::qWait(300);

    bench::TypeSiliconByHand(form);
    form.Edit7->setText("0.01");

    // Three kept runs of the same size, each with its own level.
    for (const char* level : { "30", "60", "90" }) {
        form.Edit2->setText(level);
        sweep(form);
        form.Pins->PinRun1->trigger();
    }
    form.Edit2->setText("45");
    const double terminal = headless();
    const auto [wall, gap] = sweep(form);
    const bool finished = form.Series1->dataCount() == 99001 && form.Pins->Count() == 3;
    std::printf("sweep over 3 kept runs: %s, %d points; wall %.2f s, longest event-loop gap %.1f ms\n",
        finished ? "finished" : "NOT FINISHED", form.Series1->dataCount(), wall, gap);
    std::printf("mireval-sweep --jobs 1: wall %.2f s; ratio %.2fx\n", terminal, wall / terminal);

    QTest::qWait(100);
    const std::pair<ImageFormat, const char*> formats[] = { { ImageFormat::Png, "PNG (2x)" },
        { ImageFormat::Pdf, "PDF" }, { ImageFormat::Svg, "SVG" } };
    for (const auto& [format, name] : formats) {
        double best = 1e9;
        qsizetype size = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            size = ChartImageBytes(*form.Chart1, format).size();
            best = std::min(best, seconds(clock));
        }
        std::printf("export n chart, 4 x 99,001 points, %-8s %7.1f ms  %8.1f kB\n", name, best * 1e3,
            static_cast<double>(size) / 1e3);
    }
    QElapsedTimer clock;
    clock.start();
    form.Exports->Copy(*form.Chart1);
    std::printf("copy n chart to the clipboard:            %7.1f ms\n", seconds(clock) * 1e3);
    return finished ? 0 : 1;
}
