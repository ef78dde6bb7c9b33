// Not a test: renders the window after a sweep, each chart page, the details
// panel, each doping mode, a Fermi–Dirac run and both dialogs into PNG files,
// for a person to look at.
// Usage: mireval_screenshots OUTPUT_FOLDER   (under Xvfb or any display)
#include "ScriptedMessages.h"
#include "TransportSamples.h"
#include "WindowFixture.h"
#include "support/FileDialogAnswer.h"
#include "support/SyntheticTransport.h"
#include "ui/ChartExport.h"
#include "ui/Fonts.h"
#include "ui/MeasuredFit.h"
#include "ui/PinnedRuns.h"
#include "ui/QtTranslations.h"
#include "ui/TAboutBox.h"
#include "ui/TForm1.h"
#include "ui/TPagesDlg.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <qcustomplot.h>

using namespace mireval;

namespace {

void grab(QWidget* window, const QString& file)
{
    QTest::qWait(300);
    // The whole screen, so the frame and the window's place show too.
    window->screen()->grabWindow(0).save(file);
}

// Clicks 実行 and waits for the run to end.
bool runToEnd(TForm1& form)
{
    form.Button1->click();
    return QTest::qWaitFor([&] { return form.Button1->isEnabled(); }, 60000);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    InstallQtTranslations();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    mireval::testing::ScriptedMessages messages;

    TForm1 form(messages);
    form.show();
    grab(&form, folder + "/window-start.png");

    const QStringList host { "1.17", "4.73", "636", "0.33", "0.55", "6" };
    const std::array<QLineEdit*, 6> details { form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13,
        form.Edit14 };
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i]->setText(host[static_cast<qsizetype>(i)]);
    form.Edit2->setText("45");
    form.Edit4->setText("0");
    form.Edit16->setText("0");
    form.Edit18->setText("0");
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/window-result.png");

    // Host values typed by hand: the transport pages show their note.
    const char* pages[] = { "chart-n", "chart-p", "chart-ef", "chart-eg", "result", "ionisation", "chart-rho",
        "chart-hall", "chart-mobility" };
    for (int page = 0; page < 9; ++page) {
        if (page == 4)
            continue; // the grid: window-result.png
        form.PageControl1->setCurrentIndex(page);
        grab(&form, folder + "/" + pages[page] + ".png");
    }

    // Si:B 1e14 cm^-3 into the intrinsic range, with its mobilities: R_H
    // changes sign. Then a run of 1e16 drawn over it kept.
    const RunRequest lightBoron = mireval::testing::SiliconRequest(0, 1e14, 300, 800, 5);
    mireval::testing::ShowRun(form, lightBoron, mireval::testing::SamplesWithTransport(lightBoron));
    const std::pair<int, const char*> transportPages[] = { { 6, "transport-rho" }, { 7, "transport-hall" },
        { 8, "transport-mobility" }, { 4, "transport-result" } };
    for (const auto& [page, name] : transportPages) {
        form.PageControl1->setCurrentIndex(page);
        if (page == 4) { // the transport columns, right of the table's
            QTest::qWait(100);
            form.StringGrid1->horizontalScrollBar()->setValue(form.StringGrid1->horizontalScrollBar()->maximum());
        }
        grab(&form, folder + "/" + name + ".png");
    }
    form.StringGrid1->horizontalScrollBar()->setValue(0);
    form.Pins->PinRun1->trigger();
    RunRequest heavierBoron = lightBoron;
    heavierBoron.params.NA = 1e16;
    mireval::testing::ShowRun(form, heavierBoron, mireval::testing::SamplesWithTransport(heavierBoron));
    form.PageControl1->setCurrentIndex(7);
    grab(&form, folder + "/transport-hall-kept.png");
    form.Pins->ClearPins1->trigger();

    // Silicon doped with phosphorus and boron, chosen as a user does.
    using namespace mireval::testing;
    if (!PickItem(form.ComboBox1, "Si") || !PickItem(form.ComboBox2, "P") || !PickItem(form.ComboBox3, "B"))
        return 1;
    form.CheckBox1->click();
    grab(&form, folder + "/details.png");
    form.CheckBox1->click();

    for (int mode = 0; mode < 4; ++mode) {
        ClickMode(form, mode);
        grab(&form, folder + QStringLiteral("/mode-%1.png").arg(mode));
    }

    // Degenerate doping from 1 K: tinted rows and the warning line under the pages.
    ClickMode(form, 0);
    form.Edit1->setText("1e20");
    form.Edit2->setText("45");
    form.Edit5->setText("1");
    form.Edit6->setText("1000");
    form.Edit7->setText("10");
    form.PageControl1->setCurrentIndex(4);
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/window-flagged.png");

    // The same doping with Fermi–Dirac statistics, chosen in the menu.
    form.menuBar()->setActiveAction(form.N1->menuAction());
    grab(&form, folder + "/menu-options.png");
    form.N1->close();
    form.FermiDirac1->trigger();
    form.Edit5->setText("10");
    form.Edit7->setText("5");
    form.PageControl1->setCurrentIndex(2);
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/fd-chart-ef.png");
    const std::pair<int, const char*> fdPages[] = { { 0, "fd-chart-n" }, { 5, "fd-ionisation" }, { 4, "fd-result" } };
    for (const auto& [page, name] : fdPages) {
        form.PageControl1->setCurrentIndex(page);
        grab(&form, folder + "/" + name + ".png");
    }

    // Three donor densities compared: two runs kept, the current one drawn over them.
    form.FermiDirac1->trigger(); // back to Boltzmann statistics
    for (const char* density : { "3e15", "3e16", "1e16" }) {
        form.Edit1->setText(density);
        if (!runToEnd(form))
            return 1;
        if (form.Pins->Count() < 2)
            form.Pins->PinRun1->trigger();
    }
    const std::pair<int, const char*> pinnedPages[] = { { 0, "pinned-n" }, { 2, "pinned-ef" } };
    for (const auto& [page, name] : pinnedPages) {
        form.PageControl1->setCurrentIndex(page);
        grab(&form, folder + "/" + name + ".png");
    }

    // A zoomed chart saved as SVG: its curves end at the plot's edge.
    form.PageControl1->setCurrentIndex(0);
    QTest::qWait(100);
    form.Chart1->xAxis->setRange(2.6, 6);
    form.Chart1->yAxis->setRange(1e15, 2e16);
    form.Chart1->replot();
    QFile svg(folder + "/zoomed-n.svg");
    if (svg.open(QIODevice::WriteOnly))
        svg.write(ChartImageBytes(*form.Chart1, ImageFormat::Svg));
    svg.close();

    // Maximised, two donors, the fractions' page: the regime text widens and
    // the legend keeps clear of the curves.
    form.showMaximized();
    form.Edit15->setText("5e15");
    form.Edit16->setText("150");
    form.PageControl1->setCurrentIndex(5);
    ClickMode(form, 3);
    form.Edit1->setText("5e15");
    form.Edit2->setText("45");
    form.Edit3->setText("0");
    form.Edit15->setText("5e15");
    form.Edit16->setText("150");
    form.Edit7->setText("1");
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/maximised-ionisation.png");
    form.showNormal();

    // What the walk's refusals and errors say, in the order met.
    messages.shown.clear();
    form.Edit7->setText("0");
    form.Button1->click(); // refused before anything starts
    ClickMode(form, 1);
    form.Button2->click(); // クリア empties the donor boxes the mode hides
    form.Edit3->setText("1e15");
    form.Edit4->setText("45");
    form.Edit7->setText("10");
    form.Button1->click();
    // Open in ドナーのみ: the compensated Ge example switches to ドナーとアクセプタ.
    ClickMode(form, 0);
    TypeName(form.OpenDialog1, QStringLiteral(MIREVAL_EXAMPLES_DIR "/ge-sb-ga-compensated.n_p"));
    form.Open1->trigger();
    if (!QTest::qWaitFor([&] { return form.Button1->isEnabled(); }, 60000))
        return 1;
    grab(&form, folder + "/open-switches-mode.png");
    for (const QString& text : messages.texts())
        std::printf("message: %s\n", qPrintable(text));
    std::printf("mode after Open: %d\n", form.RadioGroup1->ItemIndex());

    // The 4H-SiC:Al example under the measured host model, on the ionisation page.
    form.MeasuredHosts1->trigger();
    form.PageControl1->setCurrentIndex(5);
    TypeName(form.OpenDialog1, QStringLiteral(MIREVAL_EXAMPLES_DIR "/4h-sic-al-1e18.n_p"));
    form.Open1->trigger();
    if (!QTest::qWaitFor([&] { return form.Button1->isEnabled(); }, 60000))
        return 1;
    grab(&form, folder + "/sic-measured.png");

    // Si:P 1e20 under the measured model with Fermi–Dirac statistics: EF
    // inside the conduction band; then 1e18, whose cold points lie outside
    // the measured range of its doping law, named under the pages.
    ClickMode(form, 0);
    if (!PickItem(form.ComboBox1, "Si") || !PickItem(form.ComboBox2, "P"))
        return 1;
    form.FermiDirac1->trigger();
    form.Edit1->setText("1e20");
    form.Edit5->setText("10");
    form.Edit6->setText("1000");
    form.Edit7->setText("10");
    form.PageControl1->setCurrentIndex(2);
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/measured-fd-ef-in-band.png");
    form.Edit1->setText("1e18");
    form.PageControl1->setCurrentIndex(0);
    if (!runToEnd(form))
        return 1;
    grab(&form, folder + "/measured-unmeasured.png");
    form.FermiDirac1->trigger();

    // The generated Si:P example fitted in ドナー,アクセプタ: the boxes take
    // the fitted values exactly, the selectors of the fitted levels show
    // their prompts, the run after the fit is drawn over the points, and the
    // report opens beside the window.
    ClickMode(form, 2);
    if (!PickItem(form.ComboBox1, "Si") || !PickItem(form.ComboBox2, "P") || !PickItem(form.ComboBox3, "B"))
        return 1;
    form.Edit1->setText("1e16");
    form.Edit3->setText("1e13");
    form.Edit5->setText("20");
    form.Edit6->setText("400");
    form.Edit7->setText("1");
    form.PageControl1->setCurrentIndex(0);
    if (!form.Measured->Load(QStringLiteral(MIREVAL_EXAMPLES_DIR "/si-p-2e15-generated-n.csv")))
        return 1;
    form.Measured->FitFree({ FitParameter::ND, FitParameter::dED, FitParameter::NA });
    if (!QTest::qWaitFor([&] { return !form.Measured->Fitting() && form.Button1->isEnabled(); }, 60000))
        return 1;
    grab(&form, folder + "/fit-followed-by-its-run.png");
    form.Measured->fitReportDialog->close();
    form.Measured->Remove();

    // R_H and ρ of one p-Ge sample, each on its page, fitted together: the
    // report names both files, its residuals show ρ as a ratio and R_H on
    // the right axis as its residual over its uncertainty.
    QTemporaryDir data;
    const TSyntheticHall hall =
        SyntheticHall(HallGermanium(), LatticeMobilities(3900, 1900), EvenTemperatures(150, 450, 31), 0.02, 7);
    const std::pair<const std::vector<TMeasuredPoint>*, MeasuredQuantity> files[] = {
        { &hall.RH, MeasuredQuantity::HallCoefficient }, { &hall.rho, MeasuredQuantity::Resistivity }
    };
    ClickMode(form, 1);
    if (!data.isValid() || !PickItem(form.ComboBox1, "Ge"))
        return 1;
    form.Edit3->setText("2e15");
    form.Edit4->setText("10");
    form.Edit5->setText("150");
    form.Edit6->setText("450");
    form.Edit7->setText("5");
    for (const auto& [points, quantity] : files) {
        const QString path = data.filePath(quantity == MeasuredQuantity::Resistivity ? "ge-rho.csv" : "ge-rh.csv");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const TMeasuredPoint& point : *points)
            file.write(QStringLiteral("%1,%2,%3\n")
                           .arg(point.T, 0, 'g', 10)
                           .arg(point.density, 0, 'g', 10)
                           .arg(*point.uncertainty, 0, 'g', 10)
                           .toUtf8());
        file.close();
        if (!form.Measured->Load(path, MeasuredFileChoice { quantity, false, std::nullopt }))
            return 1;
    }
    form.PageControl1->setCurrentIndex(7);
    form.Measured->FitFree({ FitParameter::NA, FitParameter::Mun300, FitParameter::Mup300 });
    if (!QTest::qWaitFor([&] { return !form.Measured->Fitting() && form.Button1->isEnabled(); }, 60000))
        return 1;
    grab(&form, folder + "/fit-joint-transport.png");
    form.Measured->fitReportDialog->close();
    form.Measured->Remove();

    TAboutBox about(&form);
    QTimer::singleShot(0, [&] {
        grab(&about, folder + "/about.png");
        about.accept();
    });
    about.exec();
    TPagesDlg pagesDialog(&form);
    QTimer::singleShot(0, [&] {
        grab(&pagesDialog, folder + "/usage.png");
        pagesDialog.accept();
    });
    pagesDialog.exec();
    return 0;
}
