// Measured transport data in the window: what the file holds asked when it
// is opened, R_H (or a Hall voltage turned into it), ρ and σ drawn on their
// charts, and the fit of R_H giving the terminal tool's numbers.
#include "MeasuredOpen.h"
#include "WindowTest.h"
#include "engine/NumberText.h"
#include "measured/CarrierFit.h"
#include "support/FileDialogAnswer.h"
#include "support/SweepCommandRun.h"
#include "support/SyntheticTransport.h"
#include "ui/MeasuredFit.h"
#include "ui/ResultCharts.h"
#include "ui/TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <qcustomplot.h>
#include <sstream>

using namespace mireval;
using namespace mireval::testing;

namespace {

// A logger's export: a name line, a unit line, a blank line, then °C and mV
// tab-separated with CRLF. Both signs, and a 0 that the log axis cannot show.
const QByteArray kHallVoltages = "Tp\tUH\r\n°C\tmV\r\n\r\n20\t2.5\r\n60\t1.0\r\n100\t0\r\n140\t-0.8\r\n180\t-2.0\r\n";

// Chooses the quantity (and its temperature unit, and the Hall set-up).
std::function<void(MeasuredFit&)> holding(
    MeasuredQuantity quantity, bool celsius = false, const QStringList& setUp = {})
{
    return [quantity, celsius, setUp](MeasuredFit& measured) {
        measured.measuredQuantity->setCurrentIndex(static_cast<int>(quantity));
        measured.measuredTemperatureUnit->setCurrentIndex(celsius ? 1 : 0);
        const std::array<QLineEdit*, 3> boxes { measured.hallCurrent, measured.hallField, measured.hallThickness };
        for (std::size_t i = 0; i < boxes.size() && i < static_cast<std::size_t>(setUp.size()); ++i)
            boxes[i]->setText(setUp[static_cast<qsizetype>(i)]);
    };
}

// The points of a graph as (1000/T, value) pairs.
std::vector<std::pair<double, double>> pointsOf(const QCPGraph* graph)
{
    std::vector<std::pair<double, double>> points;
    for (const QCPGraphData& point : *graph->data())
        points.emplace_back(point.key, point.value);
    return points;
}

// Points as a file of "T_K,VALUE,u" lines.
QByteArray pointsCsv(const std::vector<TMeasuredPoint>& points)
{
    std::string text = "T_K,value,u\n";
    char line[96];
    for (const TMeasuredPoint& point : points) {
        std::snprintf(line, sizeof line, "%.10g,%.10g,%.10g\n", point.T, point.density, *point.uncertainty);
        text += line;
    }
    return QByteArray::fromStdString(text);
}

// p-Ge measured from 150 K to 450 K, where R_H changes sign: R_H and ρ.
TSyntheticHall germaniumHall()
{
    return SyntheticHall(HallGermanium(), LatticeMobilities(3900, 1900), EvenTemperatures(150, 450, 31), 0.02, 7);
}

// A "parameter,value,…" CSV of the terminal's fit: its rows by their first field.
std::map<std::string, std::vector<std::string>> csvRows(const std::string& csv)
{
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        if (!fields.empty())
            rows[fields[0]] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
    return rows;
}

} // namespace

class MeasuredTransportTest : public WindowTest {
    Q_OBJECT

    QString write(const QString& name, const QByteArray& bytes)
    {
        QString path = window->Path(name);
        Write(path, bytes);
        return path;
    }

    // The boxes of the p-Ge data, Ge chosen: what the terminal is given below.
    void typeGermanium()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("0"), sweep.dED = QStringLiteral("0");
        sweep.NA = QStringLiteral("2e15"), sweep.dEA = QStringLiteral("10");
        sweep.TStart = QStringLiteral("150"), sweep.TEnd = QStringLiteral("450");
        window->Type(sweep);
        QVERIFY(PickItem(form->ComboBox1, QStringLiteral("Ge")));
    }

    // The terminal's fit of the same boxes and files.
    static CommandResult terminalFit(
        const std::vector<std::string>& files, const std::string& free, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> arguments { "--sample", "Ge", "--ND", "0", "--dED", "0", "--NA", "2e15", "--dEA", "10",
            "--ND2", "0", "--dED2", "0", "--NA2", "0", "--dEA2", "0" };
        arguments.insert(arguments.end(), files.begin(), files.end());
        arguments.insert(arguments.end(), { "--free", free });
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunCommand(arguments);
    }

    // R_H from the ホール係数 chart's two curves at T, if the run drew it there.
    std::optional<double> runHall(double T) const
    {
        const double key = 1000 / T;
        std::optional<double> run;
        const ResultCharts& charts = form->Charts();
        for (const auto& [graph, sign] :
            { std::pair { charts.Series(kChartHall), 1.0 }, std::pair { charts.HallNegative(), -1.0 } }) {
            for (const QCPGraphData& point : *graph->data())
                if (std::fabs(point.key - key) < 1e-9 * key && std::isfinite(point.value))
                    run = sign * point.value;
        }
        return run;
    }

    // ファイル → フィット… with these inputs ticked, then OK; to the end of the fit.
    void fitWith(const QStringList& free)
    {
        QTimer::singleShot(50, [&] {
            QDialog* dialog = form->Measured->fitDialog;
            QVERIFY(dialog->isVisible());
            for (const QString& key : free) {
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("FitFree") + key);
                QVERIFY2(box->isVisibleTo(dialog), qPrintable(key));
                box->setChecked(true);
            }
            dialog->accept();
        });
        form->Measured->fitAction->trigger();
        QVERIFY(RunEventLoopUntil([&] { return !form->Measured->Fitting(); }, 20000));
        QVERIFY(window->WaitForIdle());
    }

private slots:
    // U_H [mV] on 30 mA, 300 mT and 1 mm becomes R_H = U_H·d/(I·B) on the
    // ホール係数 chart, |R_H| split by its sign as the model's curve is; °C
    // is shifted by 273.15, K read as written.
    void aHallVoltageIsDrawnAsRHWithItsSign()
    {
        const QString path = write(QStringLiteral("uh.txt"), kHallVoltages);
        const double perMillivolt = 1e6 * 1.0 / (30 * 300); // [cm³/C per mV]
        for (const bool celsius : { true, false }) {
            OpenMeasured(*form->Measured, path,
                holding(MeasuredQuantity::HallVoltage, celsius,
                    { QStringLiteral("30"), QStringLiteral("300"), QStringLiteral("1") }));
            QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
            const double shift = celsius ? 273.15 : 0;
            const auto key = [&](double t) { return 1000 / (t + shift); };
            const QCPGraph* positive = form->Measured->PointsGraph(MeasuredFit::kPointsHallPositive);
            const QCPGraph* negative = form->Measured->PointsGraph(MeasuredFit::kPointsHallNegative);
            QCOMPARE(positive->parentPlot(), form->Chart7);
            QCOMPARE(negative->parentPlot(), form->Chart7);
            QVERIFY(positive->visible() && negative->visible());
            QVERIFY(!form->Measured->PointsGraph(MeasuredFit::kPointsN)->visible());
            QVERIFY(!form->Measured->PointsGraph(MeasuredFit::kPointsP)->visible());
            const std::vector<std::pair<double, double>> above = pointsOf(positive), below = pointsOf(negative);
            QCOMPARE(above.size(), std::size_t { 2 });
            QCOMPARE(below.size(), std::size_t { 2 });
            // Keys ascend as 1000/T does: the warmest first.
            QCOMPARE(above[0].first, key(60));
            QCOMPARE(above[0].second, 1.0 * perMillivolt);
            QCOMPARE(above[1].first, key(20));
            QCOMPARE(above[1].second, 2.5 * perMillivolt);
            QCOMPARE(below[0].first, key(180));
            QCOMPARE(below[0].second, 2.0 * perMillivolt);
            QCOMPARE(below[1].first, key(140));
            QCOMPARE(below[1].second, 0.8 * perMillivolt);
            // Five points read, the 0 among them, signed: what the fit takes.
            QCOMPARE(form->Measured->Points().size(), std::size_t { 5 });
            QCOMPARE(form->Measured->Points()[3].density, -0.8 * perMillivolt);
            QCOMPARE(form->Measured->Points()[0].T, 20 + shift);
            // Named in the chart's legend, the filled markers explained.
            QVERIFY(form->Chart7->legend->itemWithPlottable(form->Measured->Graph()));
            QVERIFY(form->Measured->Graph()->name().contains(QStringLiteral("R_H < 0")));
        }
    }

    // The set-up boxes are for U_H only; a value not above 0 (or not a
    // finite number) is named, and the file is not drawn.
    void aBadHallSetUpIsRefused()
    {
        MeasuredFit& measured = *form->Measured;
        for (int q = 0; q < static_cast<int>(kMeasuredQuantityCount); ++q) {
            measured.measuredQuantity->setCurrentIndex(q);
            const bool voltage = static_cast<MeasuredQuantity>(q) == MeasuredQuantity::HallVoltage;
            QCOMPARE(measured.hallCurrent->isEnabled(), voltage);
            QCOMPARE(measured.hallThickness->isEnabled(), voltage);
        }
        const QString path = write(QStringLiteral("uh.txt"), kHallVoltages);
        struct Case {
            QStringList setUp;
            QString message;
        };
        const QString tail =
            QStringLiteral(" は0より大きい数ではありません (ホール電圧にはホール測定の条件が要ります)");
        const Case cases[] = {
            { { QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("1") },
                QStringLiteral("試料電流 I [mA] の欄: '0'") + tail },
            { { QStringLiteral("30"), QStringLiteral("abc"), QStringLiteral("1") },
                QStringLiteral("磁束密度 B [mT] の欄: 'abc'") + tail },
            { { QStringLiteral("30"), QStringLiteral("300"), QStringLiteral("-1") },
                QStringLiteral("試料の厚さ d [mm] の欄: '-1'") + tail },
            { { QStringLiteral("inf"), QStringLiteral("300"), QStringLiteral("1") },
                QStringLiteral("試料電流 I [mA] の欄: 'inf'") + tail },
            { { QStringLiteral("30"), QStringLiteral("300"), QString() },
                QStringLiteral("試料の厚さ d [mm] の欄: ''") + tail },
        };
        for (const Case& c : cases) {
            window->messages.shown.clear();
            OpenMeasured(measured, path, holding(MeasuredQuantity::HallVoltage, true, c.setUp));
            QCOMPARE(window->messages.texts(), QStringList { c.message });
            QVERIFY(!measured.HasData());
            QVERIFY(!measured.PointsGraph(MeasuredFit::kPointsHallPositive)); // not even made
        }
    }

    // ρ is drawn on the 抵抗率 chart as read; σ there too as ρ = 1/σ, the
    // legend saying so.
    void resistivityAndConductivityGoOnTheResistivityChart()
    {
        struct Case {
            MeasuredQuantity quantity;
            QByteArray text;
            QString legend;
        };
        const Case cases[] = {
            { MeasuredQuantity::Resistivity, "T_K,rho_Ohmcm\n100,2\n200,5\n400,8\n", QStringLiteral("測定: data.txt") },
            { MeasuredQuantity::Conductivity, "T_K,sigma_Scm\n100,0.5\n200,0.2\n400,0.125\n",
                QStringLiteral("測定 ρ = 1/σ: data.txt") },
        };
        for (const Case& c : cases) {
            OpenMeasured(*form->Measured, write(QStringLiteral("data.txt"), c.text), holding(c.quantity));
            QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
            const QCPGraph* graph = form->Measured->Graph();
            QCOMPARE(graph, form->Measured->PointsGraph(MeasuredFit::kPointsResistivity));
            QCOMPARE(graph->parentPlot(), form->Chart6);
            QCOMPARE(graph->name(), c.legend);
            QVERIFY(form->Chart6->legend->itemWithPlottable(graph));
            const std::vector<std::pair<double, double>> expected { { 2.5, 8 }, { 5, 5 }, { 10, 2 } };
            QVERIFY(pointsOf(graph) == expected);
            QVERIFY(!form->Measured->PointsGraph(MeasuredFit::kPointsN)->visible());
            QVERIFY(!form->Measured->PointsGraph(MeasuredFit::kPointsHallPositive));
        }
    }

    // A p-Ge R_H file fitted for NA and μn(300 K) in the window gives the
    // terminal's numbers for the same file and inputs, names the quantity in
    // its report, and the run after it takes the fitted μn(300 K): its R_H
    // at each measured temperature is the fitted model's.
    void anRHFitIsTheTerminalsAndTheRunTakesTheFittedMobility()
    {
        const std::vector<TMeasuredPoint> points = germaniumHall().RH;
        const QString path = write(QStringLiteral("rh.csv"), pointsCsv(points));
        typeGermanium();
        OpenMeasured(*form->Measured, path, holding(MeasuredQuantity::HallCoefficient));
        QVERIFY(form->Measured->HasData());
        fitWith({ QStringLiteral("NA"), QStringLiteral("mun300") });
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        const TFitResult& fit = form->Measured->LastFit();
        QVERIFY(fit.converged);

        const CommandResult terminal =
            terminalFit({ "--fit", path.toStdString(), "--fit-quantity", "RH" }, "NA,mun300", { "--format", "csv" });
        QVERIFY2(terminal.status == kExitOk || terminal.status == kExitFitWarning, terminal.err.c_str());
        auto rows = csvRows(terminal.out);
        QCOMPARE(rows["NA"].at(0), std::string(ShortestText(fit.values[0])));
        QCOMPARE(rows["mun300"].at(0), std::string(ShortestText(fit.values[1])));
        QCOMPARE(rows["NA"].at(1), std::string(ShortestText(fit.standardErrors[0])));
        QCOMPARE(rows["chi2_per_dof"].at(0), std::string(ShortestText(fit.chi2PerDof)));
        QVERIFY2(std::fabs(fit.values[0] / 1e15 - 1) < 0.1, qPrintable(QString::number(fit.values[0])));

        const QString report = form->Measured->fitReportText->toPlainText();
        QVERIFY2(report.contains(QString::fromStdString(MeasuredQuantityLabel(MeasuredQuantity::HallCoefficient))),
            qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("移動度の格子項 μn(300 K) = ")), qPrintable(report));

        // The run after the fit: R_H from the ホール係数 chart's two curves.
        const ResultCharts& charts = form->Charts();
        double largest = 0;
        for (const double value : fit.model)
            largest = std::max(largest, std::fabs(value));
        QCOMPARE(fit.model.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::optional<double> run = runHall(points[i].T);
            QVERIFY2(run, qPrintable(QString::number(points[i].T)));
            QVERIFY2(std::fabs(*run - fit.model[i]) < 1e-8 * largest,
                qPrintable(QStringLiteral("%1 K: run %2, fit %3").arg(points[i].T).arg(*run).arg(fit.model[i])));
        }

        // Another sample gives the fitted lattice term up: Ge chosen again
        // runs with its own μn(300 K), and its R_H where the electrons count
        // (450 K, past the sign change) is no longer the fit's.
        QVERIFY(PickItem(form->ComboBox1, QStringLiteral("Si")));
        QVERIFY(PickItem(form->ComboBox1, QStringLiteral("Ge")));
        form->Button1->click();
        QVERIFY(window->WaitForIdle());
        QVERIFY(fit.model.back() < 0);
        const double key = 1000 / points.back().T;
        const QCPGraph* negative = charts.HallNegative();
        const auto at = std::find_if(negative->data()->constBegin(), negative->data()->constEnd(),
            [&](const QCPGraphData& point) { return std::fabs(point.key - key) < 1e-9 * key; });
        QVERIFY(at != negative->data()->constEnd());
        QVERIFY2(std::fabs(-at->value / fit.model.back() - 1) > 1e-3,
            qPrintable(QStringLiteral("run %1, fit %2").arg(-at->value).arg(fit.model.back())));
    }

    // ファイル → 開く gives the fitted lattice terms up as choosing a sample
    // does (a parameter file holds none): the file's Ge runs with its own
    // μn(300 K), and R_H at 450 K is no longer the fit's.
    void aParameterFileGivesTheFittedTermsUp()
    {
        const std::vector<TMeasuredPoint> points = germaniumHall().RH;
        typeGermanium();
        OpenMeasured(*form->Measured, write(QStringLiteral("rh.csv"), pointsCsv(points)),
            holding(MeasuredQuantity::HallCoefficient));
        fitWith({ QStringLiteral("NA"), QStringLiteral("mun300") });
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        const std::vector<double> model = form->Measured->LastFit().model;
        const std::optional<double> fitted = runHall(points.back().T);
        QVERIFY(fitted && std::fabs(*fitted / model.back() - 1) < 1e-8);

        const QString file = window->Path(QStringLiteral("ge.prm"));
        TypeName(form->SaveDialog1, file);
        form->Save1->trigger();
        TypeName(form->OpenDialog1, file);
        form->Open1->trigger();
        QVERIFY(window->WaitForIdle());
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        const std::optional<double> run = runHall(points.back().T);
        QVERIFY(run);
        QVERIFY2(std::fabs(*run / model.back() - 1) > 1e-3,
            qPrintable(QStringLiteral("run %1, fit %2").arg(*run).arg(model.back())));
    }

    // A file of each chart is shown beside the others; one of a chart that
    // shows a file already replaces it (σ replaces ρ, U_H replaces R_H), the
    // others stay; 測定データを消す removes them all.
    void filesOfEachChartAreShownTogether()
    {
        MeasuredFit& measured = *form->Measured;
        const TSyntheticHall data = germaniumHall();
        struct Step {
            const char* name;
            QByteArray text;
            std::function<void(MeasuredFit&)> choice;
            std::vector<MeasuredQuantity> shown; // Files() after it, in order
            QCustomPlot* chart;                  // where the file opened goes
        };
        using enum MeasuredQuantity;
        const QStringList setUp { QStringLiteral("30"), QStringLiteral("300"), QStringLiteral("1") };
        const Step steps[] = {
            { "rh.csv", pointsCsv(data.RH), holding(HallCoefficient), { HallCoefficient }, form->Chart7 },
            { "rho.csv", pointsCsv(data.rho), holding(Resistivity), { HallCoefficient, Resistivity }, form->Chart6 },
            { "sigma.csv", "T_K,sigma\n150,0.5\n300,0.2\n450,0.1\n", holding(Conductivity),
                { HallCoefficient, Conductivity }, form->Chart6 },
            { "p.csv", "T_K,p\n150,1e15\n300,2e15\n450,3e15\n", holding(Holes),
                { HallCoefficient, Conductivity, Holes }, form->Chart2 },
            { "uh.txt", kHallVoltages, holding(HallVoltage, true, setUp), { Conductivity, Holes, HallVoltage },
                form->Chart7 },
        };
        for (const Step& step : steps) {
            OpenMeasured(measured, write(QString::fromLatin1(step.name), step.text), step.choice);
            QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
            std::vector<MeasuredQuantity> shown;
            for (const MeasuredFile& file : measured.Files())
                shown.push_back(file.quantity);
            QVERIFY2(shown == step.shown, step.name);
            QCOMPARE(measured.Graph()->parentPlot(), step.chart);
            QVERIFY(measured.Graph()->name().contains(QString::fromLatin1(step.name)));
            // Every file's points on their chart, named in its legend.
            for (const MeasuredFile& file : measured.Files()) {
                const bool hall = !IsMeasuredPositive(file.quantity);
                const QCPGraph* graph = measured.PointsGraph(IsMeasuredDensity(file.quantity) ? MeasuredFit::kPointsP
                        : hall ? MeasuredFit::kPointsHallPositive
                               : MeasuredFit::kPointsResistivity);
                QVERIFY2(graph->visible() && graph->name().contains(file.name), qPrintable(file.name));
                QVERIFY(graph->parentPlot()->legend->itemWithPlottable(graph));
            }
        }
        QVERIFY(!measured.PointsGraph(MeasuredFit::kPointsN)->visible());

        measured.removeMeasuredAction->trigger();
        QVERIFY(!measured.HasData());
        for (int i = 0; i < MeasuredFit::kPointsCount; ++i) {
            const QCPGraph* graph = measured.PointsGraph(static_cast<MeasuredFit::PointSet>(i));
            QVERIFY(!graph->visible() && graph->dataCount() == 0);
            QVERIFY(!graph->parentPlot()->legend->itemWithPlottable(graph));
        }
    }

    // R_H and ρ of one p-Ge sample fitted together: the terminal's report
    // for the same files and choices, each file named with its quantity and
    // χ²/dof. The residual chart shows ρ as measured ÷ fitted and R_H, which
    // changes sign, on the right axis as its residual over its uncertainty.
    void aJointFitIsTheTerminals()
    {
        const TSyntheticHall data = germaniumHall();
        const QString rh = write(QStringLiteral("rh.csv"), pointsCsv(data.RH));
        const QString rho = write(QStringLiteral("rho.csv"), pointsCsv(data.rho));
        typeGermanium();
        OpenMeasured(*form->Measured, rh, holding(MeasuredQuantity::HallCoefficient));
        OpenMeasured(*form->Measured, rho, holding(MeasuredQuantity::Resistivity));
        fitWith({ QStringLiteral("NA"), QStringLiteral("mun300"), QStringLiteral("mup300") });
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        const TFitResult& fit = form->Measured->LastFit();
        QVERIFY(fit.converged);
        QCOMPARE(fit.sets.size(), std::size_t { 2 });

        const CommandResult terminal = terminalFit(
            { "--fit", rh.toStdString(), "--fit-quantity", "RH", "--fit", rho.toStdString(), "--fit-quantity", "rho" },
            "NA,mun300,mup300");
        QVERIFY2(terminal.status == kExitOk || terminal.status == kExitFitWarning, terminal.err.c_str());
        const QString report = form->Measured->fitReportText->toPlainText();
        QVERIFY2(report.startsWith(QString::fromStdString(terminal.out)),
            qPrintable(report + QStringLiteral("\n----\n") + QString::fromStdString(terminal.out)));
        for (const auto& [k, quantity] :
            { std::pair { 0, MeasuredQuantity::HallCoefficient }, std::pair { 1, MeasuredQuantity::Resistivity } }) {
            const QString line = QStringLiteral("  %1: ").arg(k + 1)
                + QString::fromStdString(fit.sets[static_cast<std::size_t>(k)].name);
            QVERIFY2(report.contains(line), qPrintable(line));
            QVERIFY(report.contains(QString::fromStdString(MeasuredQuantityLabel(quantity))));
        }

        const QCustomPlot* chart = form->Measured->residualChart;
        QCOMPARE(chart->yAxis->label(), QStringLiteral("測定 ÷ フィット"));
        QVERIFY(chart->yAxis2->visible());
        QCOMPARE(chart->yAxis2->label(), QStringLiteral("R_H (測定−フィット)÷不確かさ"));
        const TFitSetResult& hall = fit.sets[0];
        const TFitSetResult& resistivity = fit.sets[1];
        QCOMPARE(chart->graph(0)->dataCount(), static_cast<int>(resistivity.data.size()));
        QCOMPARE(chart->graph(2)->dataCount(), static_cast<int>(hall.data.size()));
        const auto valueAt = [](const QCPGraph* graph, double T) {
            return graph->data()->findBegin(1000 / T, false)->value;
        };
        for (std::size_t i = 0; i < hall.data.size(); i += 10) {
            const TMeasuredPoint& point = hall.data[i];
            QCOMPARE(valueAt(chart->graph(2), point.T), (point.density - hall.model[i]) / *point.uncertainty);
            QCOMPARE(valueAt(chart->graph(0), point.T), resistivity.data[i].density / resistivity.model[i]);
        }
    }

    // R_H alone: its residuals on the left axis, over the uncertainties the
    // fit weighs them by, or over the file's largest |R_H| when it weighs
    // the points equally; 0 marks a perfect fit.
    void rhResidualsAreScaledAsTheFitScalesThem()
    {
        typeGermanium();
        OpenMeasured(*form->Measured, write(QStringLiteral("rh.csv"), pointsCsv(germaniumHall().RH)),
            holding(MeasuredQuantity::HallCoefficient));
        const std::vector<TMeasuredPoint> points = form->Measured->Points(); // as read
        double largest = 0;
        for (const TMeasuredPoint& point : points)
            largest = std::max(largest, std::fabs(point.density));
        struct Case {
            int weighting; // as fitWeights lists them
            QString label;
            bool byUncertainty;
        };
        const Case cases[] = {
            { 0, QStringLiteral("R_H (測定−フィット)÷不確かさ"), true },
            { 2, QStringLiteral("R_H (測定−フィット)÷最大|R_H|"), false },
        };
        for (const Case& c : cases) {
            form->Measured->fitWeights->setCurrentIndex(c.weighting);
            fitWith({ QStringLiteral("NA") });
            QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
            const TFitResult& fit = form->Measured->LastFit();
            const QCustomPlot* chart = form->Measured->residualChart;
            QCOMPARE(chart->yAxis->label(), c.label);
            QVERIFY(!chart->yAxis2->visible());
            QCOMPARE(chart->graph(2)->dataCount(), 0);
            QCOMPARE(chart->graph(0)->dataCount(), static_cast<int>(points.size()));
            QCOMPARE(chart->graph(1)->data()->at(0)->value, 0.0);
            for (const std::size_t i : { std::size_t { 0 }, points.size() / 2, points.size() - 1 }) {
                const double scale = c.byUncertainty ? *points[i].uncertainty : largest;
                const double expected = (points[i].density - fit.model[i]) / scale;
                const double shown = chart->graph(0)->data()->findBegin(1000 / points[i].T, false)->value;
                QVERIFY2(std::fabs(shown - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)),
                    qPrintable(QStringLiteral("%1 K: %2, %3").arg(points[i].T).arg(shown).arg(expected)));
            }
        }
    }

    // Host values no table row holds and no lattice terms from a fit: the
    // transport fit is refused naming the fit dialog's fields, not options.
    void aFitWithoutLatticeTermsNamesTheDialogsFields()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("0"), sweep.dED = QStringLiteral("0");
        sweep.NA = QStringLiteral("2e15"), sweep.dEA = QStringLiteral("10");
        window->Type(sweep);
        form->Edit13->setText(QStringLiteral("0.123")); // a hole mass of no sample
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        OpenMeasured(*form->Measured, write(QStringLiteral("rh.csv"), pointsCsv(germaniumHall().RH)),
            holding(MeasuredQuantity::HallCoefficient));
        window->messages.shown.clear();
        fitWith({ QStringLiteral("NA") });
        const QStringList texts = window->messages.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("μn(300 K)、μp(300 K)、μn の指数、μp の指数")), qPrintable(texts[0]));
        QVERIFY2(texts[0].contains(QStringLiteral("「試料選択」")), qPrintable(texts[0]));
        QVERIFY2(!texts[0].contains(QStringLiteral("--")), qPrintable(texts[0]));
        QVERIFY(!form->Measured->fitReportDialog->isVisible());
    }
};

QTEST_MAIN(MeasuredTransportTest)
#include "MeasuredTransportTest.moc"
