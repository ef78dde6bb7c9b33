// Measured data in the window: opened onto the n chart, fitted from the
// boxes' values, the fitted values written back into the boxes.
#include "ui/MeasuredFit.h"

#include "MeasuredOpen.h"
#include "WindowTest.h"
#include "engine/HostTables.h"
#include "engine/Mobility.h"
#include "engine/NumberText.h"
#include "measured/CarrierFit.h"
#include "support/FileDialogAnswer.h"
#include "support/SyntheticMeasurement.h"
#include "ui/BesideWindow.h"
#include "ui/ChartExport.h"
#include "ui/PinnedRuns.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <random>
#include <unistd.h>

using namespace mireval;
using namespace mireval::testing;

namespace {

// Si with ND 1e16 at 45 meV, 30–400 K, 2 % noise of a fixed seed, as a CSV.
QByteArray SiliconData()
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45;
    const std::string text = MeasurementCsv(SyntheticPoints(truth, false, TenKelvinSteps(), 0.02, 5));
    return QByteArray::fromStdString(text);
}

// Si:P with 1e15 cm^-3 of boron, 20–400 K, 2 % noise and its uncertainty.
QByteArray CompensatedSiliconData()
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 1e15, truth.dEA = 45;
    std::vector<double> temperatures;
    for (double T = 20; T <= 400; T += 10)
        temperatures.push_back(T);
    return QByteArray::fromStdString(MeasurementCsv(SyntheticPoints(truth, false, temperatures, 0.02, 3), true));
}

// The same sample with 2000 points from 20 K to 400 K. A fit of all eight
// inputs to it from the start of startLongFit runs for seconds after its
// first iteration (about 5 s as built for use, 6 s under the sanitizers),
// long enough for a test to act on it even when the machine keeps the window
// waiting. From nearer starting values it ended within 0.1 s, before a busy
// machine let the window see it running.
QByteArray ManyPointsData()
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45, truth.NA = 1e15, truth.dEA = 45;
    std::vector<double> temperatures;
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        temperatures.push_back(20 + 380.0 * i / (count - 1));
    return QByteArray::fromStdString(MeasurementCsv(SyntheticPoints(truth, false, temperatures, 0.02, 3)));
}

double Number(const QString& text)
{
    return text.toDouble();
}

} // namespace

class MeasuredFitTest : public WindowTest {
    Q_OBJECT

    // Opened through the menu, what the file holds confirmed as offered.
    void open(const QString& path) { OpenMeasured(*form->Measured, path); }

    // SiliconData, written into the test's folder and opened.
    void openSiliconData()
    {
        const QString data = window->Path(QStringLiteral("si.csv"));
        Write(data, SiliconData());
        open(data);
    }

    // ファイル → フィット… with ND and ΔED ticked, to the end of the fit.
    void fitDonor()
    {
        QTimer::singleShot(50, [&] {
            QDialog* dialog = form->Measured->fitDialog;
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->findChild<QCheckBox*>("FitFreeND2")->isVisibleTo(dialog)); // mode 3: all offered
            dialog->findChild<QCheckBox*>("FitFreeND")->setChecked(true);
            dialog->findChild<QCheckBox*>("FitFreedED")->setChecked(true);
            dialog->accept();
        });
        form->Measured->fitAction->trigger();
        QVERIFY(RunEventLoopUntil([&] { return !form->Measured->Fitting(); }, 20000));
        QVERIFY(window->WaitForIdle());
    }

    QProgressDialog* fitProgress() const { return form->findChild<QProgressDialog*>("fitProgress"); }

    // Every point of `graph` inside its chart's ranges, far enough from each
    // edge for its marker to be drawn whole.
    static void verifyInside(const QCPGraph* graph)
    {
        const double radius = graph->scatterStyle().size() / 2 + 1;
        const QRectF plot = graph->parentPlot()->axisRect()->rect();
        QVERIFY(!graph->data()->isEmpty());
        for (const QCPGraphData& point : *graph->data()) {
            QVERIFY(graph->keyAxis()->range().contains(point.key));
            QVERIFY(graph->valueAxis()->range().contains(point.value));
            const QPointF place(
                graph->keyAxis()->coordToPixel(point.key), graph->valueAxis()->coordToPixel(point.value));
            QVERIFY2(plot.adjusted(radius, radius, -radius, -radius).contains(place),
                qPrintable(QStringLiteral("(%1, %2) at %3, %4 px")
                               .arg(point.key)
                               .arg(point.value)
                               .arg(place.x())
                               .arg(place.y())));
        }
    }

    // All eight inputs fitted to ManyPointsData, until the progress dialog
    // shows the first iterations: the fit is under way.
    void startLongFit()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e15"), sweep.dED = QStringLiteral("100");
        sweep.NA = QStringLiteral("1e13"), sweep.dEA = QStringLiteral("60");
        sweep.ND2 = QStringLiteral("1e14"), sweep.dED2 = QStringLiteral("100");
        sweep.NA2 = QStringLiteral("1e14"), sweep.dEA2 = QStringLiteral("100");
        window->Type(sweep);
        const QString data = window->Path(QStringLiteral("many.csv"));
        Write(data, ManyPointsData());
        open(data);
        using enum FitParameter;
        form->Measured->FitFree({ ND, dED, NA, dEA, ND2, dED2, NA2, dEA2 });
        QVERIFY(form->Measured->Fitting());
        QProgressDialog* progress = fitProgress();
        QVERIFY(progress);
        QCOMPARE(progress->labelText(), QStringLiteral("フィットしています… (反復 0 回)"));
        QVERIFY(RunEventLoopUntil(
            [&] { return progress->labelText() != QStringLiteral("フィットしています… (反復 0 回)"); }, 20000));
        QVERIFY(form->Measured->Fitting());
        static const QRegularExpression counted(QStringLiteral("^フィットしています… \\(反復 [1-9][0-9]* 回\\)$"));
        QVERIFY2(counted.match(progress->labelText()).hasMatch(), qPrintable(progress->labelText()));
    }

    // ファイル → フィット… with these inputs ticked and `fill` for the other
    // boxes, then OK; to the end of the fit, if one starts.
    void fitWith(const QStringList& free, const std::function<void(QDialog*)>& fill)
    {
        QTimer::singleShot(50, [&] {
            QDialog* dialog = form->Measured->fitDialog;
            QVERIFY(dialog->isVisible());
            for (const QString& key : free)
                dialog->findChild<QCheckBox*>(QStringLiteral("FitFree") + key)->setChecked(true);
            fill(dialog);
            dialog->accept();
        });
        form->Measured->fitAction->trigger();
        QVERIFY(RunEventLoopUntil([&] { return !form->Measured->Fitting(); }, 20000));
        QVERIFY(window->WaitForIdle());
    }

private slots:
    // The carrier, the Hall factor, the range and the weighting as chosen
    // reach the fit; the points move to the chart of the carrier chosen.
    void theDialogsChoicesReachTheFit()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e16"), sweep.dED = QStringLiteral("60");
        window->Type(sweep);
        openSiliconData();
        QCOMPARE(form->Measured->fitCarrier->currentIndex(), 0); // the donors' n, guessed
        const double first = form->Measured->Graph()->data()->at(0)->value;
        fitWith({ QStringLiteral("ND"), QStringLiteral("dED") }, [](QDialog* dialog) {
            dialog->findChild<QComboBox*>("fitCarrier")->setCurrentIndex(1);
            dialog->findChild<QLineEdit*>("fitHallFactor")->setText(QStringLiteral("1,5"));
            dialog->findChild<QLineEdit*>("fitRangeMin")->setText(QStringLiteral("50"));
            dialog->findChild<QLineEdit*>("fitRangeMax")->setText(QStringLiteral("300"));
            dialog->findChild<QComboBox*>("fitWeights")->setCurrentIndex(2); // 等しい重み
        });
        const TFitRequest& request = form->Measured->Request();
        QVERIFY(request.holes);
        QCOMPARE(request.data.size(), std::size_t { 26 }); // 50 K to 300 K by 10 K
        QCOMPARE(request.pointsGiven, 38);
        QCOMPARE(*request.range.min, 50.0);
        QCOMPARE(*request.range.max, 300.0);
        QVERIFY(request.weighting == FitWeighting::Equal);
        QCOMPARE(form->Measured->Graph()->parentPlot(), form->Chart2);
        QCOMPARE(form->Measured->Graph()->data()->at(0)->value, first * 1.5); // the drawn points carry r_H
        QVERIFY(std::fabs(request.data.back().T - 300) < 1e-9);
    }

    // A box that holds no such value is named, and no fit starts.
    void aBadBoxIsRefused()
    {
        TypedSweep sweep;
        window->Type(sweep);
        openSiliconData();
        struct Case {
            const char* box;
            QString text;
            QString message;
        };
        const Case cases[] = {
            { "fitHallFactor", QStringLiteral("abc"),
                QStringLiteral("ホール係数 r_H の欄: 'abc' は0より大きい数ではありません") },
            { "fitHallFactor", QStringLiteral("0"),
                QStringLiteral("ホール係数 r_H の欄: '0' は0より大きい数ではありません") },
            { "fitRangeMin", QStringLiteral("x"),
                QStringLiteral("温度範囲の下限の欄: 'x' は0以上の数ではありません (空なら下限なし)") },
            { "fitRangeMax", QStringLiteral("-1"),
                QStringLiteral("温度範囲の上限の欄: '-1' は0以上の数ではありません (空なら上限なし)") },
            { "fitRangeMin", QStringLiteral("385"),
                QStringLiteral("温度範囲の中の測定点は 2 点です。フィットには 3 点以上が要ります") },
        };
        for (const Case& c : cases) {
            window->messages.shown.clear();
            fitWith({ QStringLiteral("ND"), QStringLiteral("dED") }, [&](QDialog* dialog) {
                for (const char* name : { "fitHallFactor", "fitRangeMin", "fitRangeMax" })
                    dialog->findChild<QLineEdit*>(name)->setText(
                        QString::fromLatin1(name) == QStringLiteral("fitHallFactor") ? QStringLiteral("1") : QString());
                dialog->findChild<QLineEdit*>(c.box)->setText(c.text);
            });
            QCOMPARE(window->messages.texts(), QStringList { c.message });
            QVERIFY(form->Measured->Request().data.empty()); // no fit was asked for
            QVERIFY(!form->Measured->fitReportDialog->isVisible());
        }
    }

    // Ge with Eg(0) at 0.70 eV, fitted from the Ge sample's 0.7437: the
    // fitted gap goes into the details box, the selector lets go of Ge's row,
    // and the run that follows takes the fitted value, not the row's.
    void aFittedHostReachesTheBoxesAndTheRun()
    {
        const QString data = window->Path(QStringLiteral("ge.csv"));
        Write(data, QByteArray::fromStdString(MeasurementCsv(GermaniumWithGap(0.70, 4))));
        TypedSweep sweep;
        sweep.ND = QStringLiteral("1e14"), sweep.dED = QStringLiteral("12");
        sweep.TStart = QStringLiteral("60"), sweep.TEnd = QStringLiteral("700");
        window->Type(sweep);
        QVERIFY(PickItem(form->ComboBox1, QStringLiteral("Ge")));
        const int ge = form->ComboBox1->ItemIndex();
        open(data);
        fitWith({ QStringLiteral("Eg0") }, [](QDialog*) {});
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        const double fitted = Number(form->Edit9->text());
        QVERIFY2(std::fabs(fitted - 0.70) < 2e-3, qPrintable(form->Edit9->text()));
        QVERIFY(form->GroupBox4->isVisible() || form->CheckBox1->isChecked());
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        QCOMPARE(form->ComboBox1->Text(), QStringLiteral("Ge(フィット)"));
        QCOMPARE(Number(form->Edit10->text()), 4.774);               // the row's own, unfitted
        QCOMPARE(form->StoredParams.Host.Eg0, fitted);               // the run after the fit took the box
        QCOMPARE(fitted, form->Measured->LastFit().fitted.Host.Eg0); // to the last bit

        // No table row holds the fitted host, yet the runs keep Ge's mobility
        // model: the transport pages show ρ as the model with Ge's row gives it.
        const ResultCharts& charts = form->Charts();
        QVERIFY(!charts.TransportNote(kChartResistivity)->visible());
        const QCPGraph* rho = charts.Series(kChartResistivity);
        const auto at = std::find_if(rho->data()->constBegin(), rho->data()->constEnd(),
            [](const QCPGraphData& point) { return std::fabs(point.key - 1000.0 / 300) < 1e-9; });
        QVERIFY(at != rho->data()->constEnd());
        const double expected = ModelQuantities(form->StoredParams, HostMobilityModel(ge), CarrierStatistics::Boltzmann,
            HostModel::Standard, 1, MeasuredQuantity::Resistivity, { 300 })[0];
        QVERIFY2(std::fabs(at->value / expected - 1) < 1e-8,
            qPrintable(QStringLiteral("run %1, model %2").arg(at->value).arg(expected)));
    }

    void theMenuOffersOpenAndFit()
    {
        const QList<QAction*> items = form->File1->actions();
        QVERIFY(items.contains(form->Measured->openMeasuredAction));
        QVERIFY(items.contains(form->Measured->fitAction));
        QCOMPARE(form->Measured->openMeasuredAction->text(), QStringLiteral("測定データを開く…"));
        QVERIFY(form->Chart1->actions().contains(form->Measured->removeMeasuredAction));
        QVERIFY(!form->Measured->removeMeasuredAction->isEnabled());
        // The dialog offers the boxes the doping mode shows, and the host values.
        using enum FitParameter;
        QVERIFY(MeasuredFit::Offered(0) == std::vector<FitParameter>({ ND, dED, Eg0, Alpha, Beta, MeRatio, MhRatio }));
        QVERIFY(MeasuredFit::Offered(1) == std::vector<FitParameter>({ NA, dEA, Eg0, Alpha, Beta, MeRatio, MhRatio }));
        QCOMPARE(MeasuredFit::Offered(3).size(), kFitParameterCount);
    }

    // Open the data, tick ND and ΔED, fit: the boxes take the fitted values,
    // the run before stays as a kept curve, and the report can be read.
    void openFitTwoParametersAndReadTheBoxes()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e16");
        sweep.dED = QStringLiteral("60");
        sweep.TStart = QStringLiteral("20");
        sweep.TEnd = QStringLiteral("500");
        window->Type(sweep);
        QVERIFY(window->Run());

        openSiliconData();
        QCPGraph* measured = form->Measured->Graph();
        QVERIFY(measured);
        QCOMPARE(measured->parentPlot(), form->Chart1);
        QCOMPARE(measured->dataCount(), 38);
        QVERIFY(form->Chart1->legend->visible());
        QVERIFY(form->Measured->removeMeasuredAction->isEnabled());

        fitDonor();

        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        QVERIFY(std::fabs(Number(form->Edit1->text()) / 1e16 - 1) < 0.05);
        QVERIFY(std::fabs(Number(form->Edit2->text()) - 45) < 2);
        QCOMPARE(form->Pins->Count(), 1); // the run before the fit
        QVERIFY(form->Measured->fitReportDialog->isVisible());
        QVERIFY(form->Measured->fitReportText->toPlainText().contains(QStringLiteral("  ND = ")));
        QVERIFY(!form->Measured->fitWarningLabel->isVisible()); // the right model passes its checks
        QCOMPARE(form->Measured->residualChart->graph(0)->dataCount(), 38);

        // The points stay through クリア, until removed from the chart's menu.
        form->Button2->click();
        QCOMPARE(measured->dataCount(), 38);
        form->Measured->removeMeasuredAction->trigger();
        QCOMPARE(measured->dataCount(), 0);
        QVERIFY(!measured->visible());
    }

    // With Si and P chosen, the fit's ND and ΔED go into the boxes exactly,
    // the selector yields to the fitted level, and the run after the fit is
    // the fitted model: n at every measured temperature as the fit has it.
    void theRunAfterAFitIsTheFittedModel()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e16");
        sweep.TStart = QStringLiteral("20");
        sweep.TEnd = QStringLiteral("500");
        window->Type(sweep);
        QVERIFY(PickItem(form->ComboBox1, QStringLiteral("Si")));
        QVERIFY(PickItem(form->ComboBox2, QStringLiteral("P")));
        QCOMPARE(form->Edit2->text(), QStringLiteral("45"));
        openSiliconData();
        fitDonor();
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));

        const TFitResult& fit = form->Measured->LastFit();
        QVERIFY(fit.converged);
        QCOMPARE(Number(form->Edit1->text()), fit.fitted.ND);
        QCOMPARE(Number(form->Edit2->text()), fit.fitted.dED);
        QCOMPARE(form->ComboBox2->Text(), QStringLiteral("ドナー"));

        const std::vector<TSweepPoint> run = form->StringGrid1->Model().Record().Points();
        QCOMPARE(fit.model.size(), std::size_t { 38 });
        int compared = 0;
        for (std::size_t i = 0; i < fit.model.size(); ++i) {
            const double T = 30 + 10.0 * static_cast<double>(i);
            const auto at =
                std::find_if(run.begin(), run.end(), [&](const TSweepPoint& p) { return std::fabs(p.T - T) < 1e-9; });
            QVERIFY2(at != run.end(), qPrintable(QString::number(T)));
            const double n = at->n * 1e-6; // the grid's m^-3, the fit's cm^-3
            QVERIFY2(std::fabs(n / fit.model[i] - 1) < 5e-9,
                qPrintable(
                    QStringLiteral("%1 K: run %2, fit %3").arg(T).arg(n, 0, 'g', 10).arg(fit.model[i], 0, 'g', 10)));
            ++compared;
        }
        QCOMPARE(compared, 38);
    }

    // Opened, the points are taken into the chart's view whole, before a run
    // and after it; removed, the run's view is as it was without them.
    void measuredPointsAreDrawnWhole()
    {
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        TypedSweep sweep;
        sweep.TStart = QStringLiteral("20");
        sweep.TEnd = QStringLiteral("500");
        window->Type(sweep);
        openSiliconData();
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        verifyInside(form->Measured->Graph());

        QVERIFY(window->Run());
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        verifyInside(form->Measured->Graph());
        form->Measured->removeMeasuredAction->trigger();
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        const QCPRange keys = form->Chart1->xAxis->range();
        QCOMPARE(keys.lower, 1000 / 500.0); // the run's own ends again
        QCOMPARE(keys.upper, 1000 / 20.0);
    }

    // The residual chart is explored as the result charts are: the same zoom
    // and drag, a double-click for the whole, the point under the mouse
    // named, and saved or copied from its menu; its points are drawn whole.
    void theResidualChartIsExploredAsTheOthers()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e16");
        sweep.dED = QStringLiteral("60");
        window->Type(sweep);
        openSiliconData();
        fitDonor();
        QCustomPlot* chart = form->Measured->residualChart;
        QVERIFY(QTest::qWaitForWindowExposed(form->Measured->fitReportDialog));
        chart->replot(QCustomPlot::rpImmediateRefresh);
        verifyInside(chart->graph(0));

        QCOMPARE(chart->interactions(), form->Chart1->interactions());
        QCOMPARE(chart->axisRect()->rangeDrag(), form->Chart1->axisRect()->rangeDrag());
        QCOMPARE(chart->axisRect()->rangeZoom(), form->Chart1->axisRect()->rangeZoom());
        const QCPRange whole = chart->xAxis->range();
        chart->xAxis->scaleRange(0.5);
        QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->axisRect()->rect().center());
        QCOMPARE(chart->xAxis->range(), whole);

        // The readout of the point nearest the mouse, in the grid's texts.
        const QCPGraphData first = *chart->graph(0)->data()->constBegin();
        const QPointF place(chart->xAxis->coordToPixel(first.key), chart->yAxis->coordToPixel(first.value));
        QMouseEvent move(
            QEvent::MouseMove, place, chart->mapToGlobal(place), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        const auto* readout = chart->findChild<QCPItemText*>(QStringLiteral("Readout1"));
        QVERIFY(readout && readout->visible());
        const QStringList lines = readout->text().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("T[K] = ")));
        QVERIFY(lines[1].startsWith(QStringLiteral("1000/T = ")));
        QCOMPARE(
            lines[2], QStringLiteral("測定 ÷ フィット = ") + QString::fromStdString(TableGeneralText(first.value)));

        // Its menu: the other charts' image actions, by the same texts.
        ChartExport* exports = form->Measured->residualExport;
        QCOMPARE(chart->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(chart->actions().contains(exports->SaveAction(0)));
        QVERIFY(chart->actions().contains(exports->CopyAction(0)));
        QCOMPARE(exports->SaveAction(0)->text(), form->Exports->SaveAction(0)->text());
        QCOMPARE(exports->CopyAction(0)->text(), form->Exports->CopyAction(0)->text());
        const QString image = window->Path(QStringLiteral("residuals.png"));
        TypeName(exports->SaveImageDialog1, image);
        exports->SaveAction(0)->trigger();
        QVERIFY(Contents(image).startsWith("\x89PNG"));
    }

    // レポートを保存… writes the report as shown in UTF-8, over an older file;
    // cancelled, it writes nothing. コピー puts it on the clipboard. The
    // dialog opens beside the window, inside the screen.
    void theReportIsSavedAndCopied()
    {
        window->Type(TypedSweep {});
        openSiliconData();
        fitDonor();
        QDialog* dialog = form->Measured->fitReportDialog;
        const QString report = form->Measured->fitReportText->toPlainText();
        QVERIFY(report.contains(QStringLiteral("  ND = ")));
        QCOMPARE(form->Measured->saveReportButton->text(), QStringLiteral("レポートを保存…"));
        QCOMPARE(form->Measured->copyReportButton->text(), QStringLiteral("コピー"));

        const QString file = window->Path(QStringLiteral("report.txt"));
        Write(file, "old");
        TypeName(form->Measured->saveReportDialog, file, Overwrite::Keep);
        form->Measured->saveReportButton->click();
        QCOMPARE(Contents(file), QByteArray("old"));
        TypeName(form->Measured->saveReportDialog, file, Overwrite::Replace);
        form->Measured->saveReportButton->click();
        QCOMPARE(Contents(file), report.toUtf8());
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        // Where no file can be written, it says so and leaves nothing there.
        const QString locked = window->Path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        QStringList places { window->Path(QStringLiteral("missing/report.txt")) };
        if (::geteuid() != 0) // root writes into a read-only folder all the same
            places << locked + QStringLiteral("/report.txt");
        for (const QString& place : places) {
            window->messages.shown.clear();
            TypeName(form->Measured->saveReportDialog, place);
            form->Measured->saveReportButton->click();
            QCOMPARE(window->messages.texts(), QStringList { QStringLiteral("レポートを保存しませんでした。") });
            QVERIFY(!QFile::exists(place));
        }
        QVERIFY(QDir(locked).isEmpty());

        QGuiApplication::clipboard()->clear();
        form->Measured->copyReportButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), report);

        const QRect screen = form->screen()->availableGeometry();
        QCOMPARE(dialog->frameGeometry().topLeft(),
            BesideWindowPlace(screen, form->frameGeometry(), dialog->frameGeometry().size()));
    }

    // Boron in the data and NA at 0 in the boxes: the fit converges, and the
    // report dialog says in red that the model does not describe the data.
    void aWrongModelIsSaidAboveTheReport()
    {
        TypedSweep sweep;
        sweep.ND = QStringLiteral("3e16");
        sweep.dED = QStringLiteral("60");
        sweep.TStart = QStringLiteral("20");
        sweep.TEnd = QStringLiteral("500");
        window->Type(sweep);
        const QString data = window->Path(QStringLiteral("pb.csv"));
        Write(data, CompensatedSiliconData());
        open(data);
        fitDonor();

        QVERIFY(form->Measured->fitReportDialog->isVisible());
        QLabel* warning = form->Measured->fitWarningLabel;
        QVERIFY(warning->isVisible());
        QVERIFY(warning->text().startsWith(QStringLiteral("警告: χ²/自由度 = ")));
        QVERIFY(warning->text().contains(QStringLiteral("\n残差 (測定 ÷ フィット) が温度の順に")));
        QVERIFY(warning->text().contains(QStringLiteral("モデルがデータを表していません")));
        const QString report = form->Measured->fitReportText->toPlainText();
        QVERIFY(report.contains(QStringLiteral("\n警告: χ²/自由度 = ")));
        QVERIFY(report.contains(QStringLiteral("(√(χ²/自由度) 倍: ± ")));

        // A fit that passes hides it again.
        Write(data, SiliconData());
        open(data);
        fitDonor();
        QVERIFY(!warning->isVisible());
    }

    // 中止 while the fit runs: it stops, says so and changes nothing, and a
    // fit asked for meanwhile is not started. The next fit runs as ever.
    void cancelStopsTheFitAndChangesNothing()
    {
        startLongFit();
        if (QTest::currentTestFailed())
            return;
        const QString donors = form->Edit1->text();
        form->Measured->FitFree({ FitParameter::ND });
        QCOMPARE(form->findChildren<QProgressDialog*>("fitProgress").size(), 1);

        fitProgress()->findChild<QPushButton*>()->click();
        QVERIFY(RunEventLoopUntil([&] { return !form->Measured->Fitting(); }, 20000));
        QCOMPARE(window->messages.texts(), QStringList { QStringLiteral("フィットを中止しました") });
        QVERIFY(!form->Measured->fitReportDialog->isVisible());
        QCOMPARE(form->Edit1->text(), donors);

        fitDonor();
        QVERIFY(form->Measured->fitReportDialog->isVisible());
        QVERIFY(form->Edit1->text() != donors);
    }

    // Closing the window cuts the fit off: nothing of it shows afterwards,
    // not even what it had sent before.
    void closingTheWindowDuringAFitShowsNothingOfIt()
    {
        startLongFit();
        if (QTest::currentTestFailed())
            return;
        const QPointer<QProgressDialog> progress = fitProgress();
        const QString donors = form->Edit1->text();
        form->close();
        QVERIFY(!form->Measured->Fitting());
        RunEventLoopUntil([] { return false; }, 50); // what was still queued
        QVERIFY2(window->messages.shown.empty(), qPrintable(window->messages.texts().join('|')));
        QVERIFY(!form->Measured->fitReportDialog->isVisible());
        QVERIFY(!progress || !progress->isVisible());
        QCOMPARE(form->Edit1->text(), donors);
    }

    // The window destroyed in the middle of a fit waits for the fit's thread;
    // what the fit had queued for the window is dropped with it.
    void destroyingTheWindowDuringAFit()
    {
        startLongFit();
        if (QTest::currentTestFailed())
            return;
        const QPointer<QProgressDialog> progress = fitProgress();
        window.reset();
        form = nullptr;
        QVERIFY(progress.isNull());
        RunEventLoopUntil([] { return false; }, 50);
    }

    void aBadFileSaysWhichLineAndDrawsNothing()
    {
        const QString data = window->Path(QStringLiteral("bad.csv"));
        Write(data, "T,n\n100,1e15\n200,abc\n300,1e16\n");
        open(data);
        QCOMPARE(window->messages.texts(),
            QStringList {
                QStringLiteral("測定データを読めませんでした。\nbad.csv: 3行目: 'abc' は数値ではありません") });
        QVERIFY(!form->Measured->HasData());
        // And a fit without data says what to do first.
        window->messages.shown.clear();
        form->Measured->fitAction->trigger();
        QCOMPARE(window->messages.texts(),
            QStringList { QStringLiteral("先に ファイル → 測定データを開く… で測定データを開いてください") });
    }
};

QTEST_MAIN(MeasuredFitTest)
#include "MeasuredFitTest.moc"
