// A 99,001-point sweep (Si, ND = 1e16 cm^-3, dED = 45 meV, 10 K to 1000 K by
// 0.01 K) in the real window, against mireval-sweep on the same input in the
// same run. Prints the times, the longest the event loop went unanswered,
// and the memory the window kept per point.
// Run offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb.
#include "cli/SweepCommand.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"
#include "support/EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <qcustomplot.h>
#include <unistd.h>

using namespace mireval;

namespace {

// Answers every question with OK; nothing is expected to go wrong.
class AnswerOk : public MessageService {
public:
    bool Question(QWidget*, const QString&, const QString&, QuestionButtons) override { return true; }
    void Warning(QWidget*, const QString& text, const QString&) override { report(text); }
    void Notice(const QString& text) override { report(text); }
    void Error(const QString& text) override { report(text); }

private:
    static void report(const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
};

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

double headlessSeconds()
{
    std::FILE* devNull = std::fopen("/dev/null", "w");
    const std::atomic<bool> interrupted { false };
    QElapsedTimer clock;
    clock.start();
    RunSweepCommand({ "--sample", "Si", "--ND", "1e16", "--dED", "45", "--TStart", "10", "--TEnd", "1000",
                        "--TStep", "0.01" },
        devNull, devNull, interrupted);
    std::fclose(devNull);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    AnswerOk messages;
    TForm1 form(messages);
    form.show();
    form.PageControl1->setCurrentIndex(0); // a chart on show, repainting as points arrive
    QTest::qWait(200);

    const QStringList host { "1.17", "4.73", "636", "0.33", "0.55", "6" };
    const std::array<QLineEdit*, 6> details { form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13,
        form.Edit14 };
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i]->setText(host[static_cast<qsizetype>(i)]);
    for (QLineEdit* edit : { form.Edit3, form.Edit4, form.Edit15, form.Edit16, form.Edit17, form.Edit18 })
        edit->setText("0");
    form.Edit2->setText("45");
    form.Edit7->setText("0.01");

    const double headless = headlessSeconds();

    // The event loop's responsiveness: a 10 ms timer, and the longest gap between its ticks.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    const long before = residentBytes();
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    probe.start();
    form.Button1->click();
    const bool finished = RunEventLoopUntil([&] { return form.Button1->isEnabled(); }, 600000);
    const double window = clock.nsecsElapsed() / 1e9;
    probe.stop();
    const long after = residentBytes();

    const int points = form.Series1->dataCount();
    std::printf("window sweep:       %s, %d points, %d table rows, %.2f s\n", finished ? "finished" : "TIMED OUT",
        points, form.StringGrid1->RowCount() - 1, window);
    std::printf("mireval-sweep:      %.2f s  (window / headless = %.2f)\n", headless, window / headless);
    std::printf("event loop:         longest gap between 10 ms ticks %.1f ms\n", longestGapNs / 1e6);
    std::printf("memory:             %.1f MB more resident, %.0f bytes per point\n", (after - before) / 1e6,
        points ? double(after - before) / points : 0.0);
    return finished ? 0 : 1;
}
