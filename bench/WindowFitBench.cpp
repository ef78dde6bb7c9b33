// The fit of 19,001 points of n-type Si (20 K to 400 K by 0.02 K, 2 % noise)
// for ND, ΔED and NA under Fermi–Dirac statistics, from a start well off:
// in the real window (the file opened through ファイル → 測定データを開く…,
// then the fit of the three, to its report), and by the terminal's fit of
// the same file with --jobs 1 and --jobs 2 in the same run. Prints the wall
// and CPU time of each and the longest the event loop went unanswered
// during the window's fit.
//
// Usage: mireval_window_fit_bench
// Run offscreen (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "AnsweredMessages.h"
#include "ProcessFigures.h"
#include "cli/SweepCommand.h"
#include "engine/HostTables.h"
#include "measured/CarrierFit.h"
#include "ui/Fonts.h"
#include "ui/FreedMemory.h"
#include "ui/MeasuredOpen.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace mireval;
using namespace mireval::bench;

namespace {

struct Cost {
    double wall = 0, cpu = 0;
};

// The data as a file: the model's n with 2 % log-normal noise.
void writeData(const QString& path)
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 2e15, truth.dEA = 45;
    constexpr std::size_t kPoints = 19001;
    std::vector<double> temperatures(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i)
        temperatures[i] = 20 + 0.02 * static_cast<double>(i);
    const std::vector<double> n =
        ModelDensities(truth, CarrierStatistics::FermiDirac, HostModel::Standard, false, temperatures);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.02);
    std::string text = "T_K,n_cm3\n";
    char line[64];
    for (std::size_t i = 0; i < n.size(); ++i) {
        std::snprintf(line, sizeof line, "%.2f,%.6e\n", temperatures[i], n[i] * std::exp(noise(random)));
        text += line;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.data(), static_cast<qint64>(text.size()));
}

Cost terminal(const QString& path, const char* jobs)
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    RunSweepCommand({ "--fit", path.toStdString(), "--free", "ND,dED,NA", "--Eg0", "1.17", "--Alpha", "4.73", "--Beta",
                        "636", "--MeRatio", "0.33", "--MhRatio", "0.55", "--Mc", "6", "--ND", "3e16", "--dED", "60",
                        "--NA", "5e14", "--dEA", "45", "--statistics", "fd", "--jobs", jobs },
        devNull, devNull, interrupted);
    std::fclose(devNull);
    return { static_cast<double>(clock.nsecsElapsed()) / 1e9, ProcessCpuSeconds() - cpuBefore };
}

// The same inputs typed into the window, the file opened, and the fit run
// to its report.
Cost window(TForm1& form, const QString& path, EventLoopGaps& gaps)
{
    const QStringList values { "1.17", "4.73", "636", "0.33", "0.55", "6", "3e16", "60", "5e14", "45" };
    const std::array<QLineEdit*, 10> edits { form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13,
        form.Edit14, form.Edit1, form.Edit2, form.Edit3, form.Edit4 };
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(values[static_cast<qsizetype>(i)]);
    for (QLineEdit* edit : { form.Edit15, form.Edit16, form.Edit17, form.Edit18 })
        edit->setText("0");
    form.FermiDirac1->setChecked(true);
    testing::OpenMeasured(*form.Measured, path);
    RunEventLoopUntil([&] { return form.Measured->HasData(); }, 60000);
    QTest::qWait(300);

    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    gaps.Start();
    using enum FitParameter;
    form.Measured->FitFree({ ND, dED, NA });
    RunEventLoopUntil([&] { return !form.Measured->Fitting(); }, 600000);
    const Cost cost { static_cast<double>(clock.nsecsElapsed()) / 1e9, ProcessCpuSeconds() - cpuBefore };
    gaps.Stop();
    return cost;
}

} // namespace

int main(int argc, char** argv)
{
    ShareOneArena(); // as the program does, before Qt starts its threads
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("si-19001.csv"));
    writeData(path);

    const Cost one = terminal(path, "1"), two = terminal(path, "2");

    AnsweredMessages messages;
    TForm1 form(messages);
    form.show();
    QTest::qWait(300);
    EventLoopGaps gaps;
    const Cost shown = window(form, path, gaps);
    const QString report = form.Measured->fitReportText->toPlainText();
    const bool reported = report.contains(QStringLiteral("19001 点"));
    // What of the window's part is the report box taking the text again.
    QElapsedTimer refill;
    refill.start();
    form.Measured->fitReportText->setPlainText(report);
    QCoreApplication::processEvents();
    const double refilled = static_cast<double>(refill.nsecsElapsed()) / 1e9;

    std::printf("setting:           %s, %u threads\n", qPrintable(QGuiApplication::platformName()),
        std::thread::hardware_concurrency());
    std::printf("mireval-sweep --fit --jobs 1:  wall %.2f s, CPU %.2f s\n", one.wall, one.cpu);
    std::printf("mireval-sweep --fit --jobs 2:  wall %.2f s, CPU %.2f s\n", two.wall, two.cpu);
    std::printf("window fit to its report:      wall %.2f s, CPU %.2f s (%s)\n", shown.wall, shown.cpu,
        reported ? "reported" : "NO REPORT");
    std::printf("event loop:        longest gap between 10 ms ticks %.1f ms\n", gaps.LongestMs());
    std::printf("report box:        the report's %lld characters set again in %.2f s\n",
        static_cast<long long>(report.size()), refilled);
    return reported ? 0 : 1;
}
