// The pages of what a Hall experiment measures (ρ, |R_H| with its sign, the
// mobilities) and the grid's transport columns: start-up, a silicon run's
// points, the readout, export, kept runs, and a run without mobilities.
#include "TransportSamples.h"
#include "WindowTest.h"
#include "engine/NumberText.h"
#include "ui/ChartExport.h"
#include "ui/PinnedRuns.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <qcustomplot.h>

using namespace mireval;
using mireval::testing::SamplesWithTransport;
using mireval::testing::ShowRun;
using mireval::testing::SiliconRequest;
using mireval::testing::TypedSweep;
using mireval::testing::WindowStart;
using mireval::testing::WindowTest;

namespace {

// Boron-doped silicon into the intrinsic range: R_H > 0 where the holes of
// the dopant rule, R_H < 0 once the faster electrons of the gap take over.
RunRequest intrinsicOnset()
{
    return SiliconRequest(0, 1e14, 300, 800, 10);
}

QString titleOf(QCustomPlot* chart)
{
    auto* title = qobject_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0));
    return title ? title->text() : QString();
}

QStringList legendNames(QCustomPlot* chart)
{
    QStringList names;
    for (int i = 0; i < chart->legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i)))
            names << item->plottable()->name();
    }
    return names;
}

void moveMouse(QWidget* widget, QPointF place)
{
    QMouseEvent event(QEvent::MouseMove, place, widget->mapToGlobal(place), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TransportPagesTest : public WindowTest {
    Q_OBJECT

public:
    TransportPagesTest()
        : WindowTest(WindowStart::Hidden)
    {
    }

private:
    std::array<QCustomPlot*, 3> charts() const { return { form->Chart6, form->Chart7, form->Chart8 }; }

    std::vector<TSweepSample> showSilicon(const RunRequest& request)
    {
        std::vector<TSweepSample> samples = SamplesWithTransport(request);
        ShowRun(*form, request, samples);
        return samples;
    }

private slots:
    // The designed pages and the page shown first stay; the new ones follow
    // the ionised fractions, titled and labelled in Japanese, on log axes,
    // empty and without a legend or a note.
    void pagesFollowTheDesignedOnes()
    {
        QCOMPARE(form->PageControl1->count(), 9);
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet5);
        QCOMPARE(form->PageControl1->tabText(5), QStringLiteral("イオン化率"));
        struct Page {
            QWidget* sheet;
            QCustomPlot* chart;
            const char *caption, *tip, *title, *axis;
        };
        const Page pages[] = {
            { form->TabSheet7, form->Chart6, "ρ", "抵抗率", "抵抗率の温度依存性", "抵抗率 ρ  [Ω·cm]" },
            { form->TabSheet8, form->Chart7, "R_H", "ホール係数", "ホール係数の温度依存性",
                "ホール係数 |R_H|  [cm^3/C]" },
            { form->TabSheet9, form->Chart8, "μ", "移動度", "移動度の温度依存性", "移動度 μ  [cm^2/Vs]" },
        };
        for (int i = 0; i < 3; ++i) {
            const Page& page = pages[i];
            QCOMPARE(form->PageControl1->widget(6 + i), page.sheet);
            QCOMPARE(form->PageControl1->tabText(6 + i), QString::fromUtf8(page.caption));
            QCOMPARE(form->PageControl1->tabToolTip(6 + i), QString::fromUtf8(page.tip));
            QCOMPARE(page.chart->parentWidget(), page.sheet);
            QCOMPARE(titleOf(page.chart), QString::fromUtf8(page.title));
            QCOMPARE(page.chart->yAxis->label(), QString::fromUtf8(page.axis));
            QCOMPARE(page.chart->xAxis->label(), form->Chart1->xAxis->label());
            QCOMPARE(page.chart->yAxis->scaleType(), QCPAxis::stLogarithmic);
            QVERIFY(!page.chart->legend->visible());
            QVERIFY(!form->Charts().TransportNote(kChartResistivity + i)->visible());
            QVERIFY(page.chart->actions().contains(form->Pins->PinRun1));
            QVERIFY(page.chart->actions().contains(form->Exports->SaveAction(kChartResistivity + i)));
        }
    }

    // At the start-up size every tab is whole, the older ones with their
    // texts, and the bar needs no scroll arrows.
    void everyTabFitsTheBarAtStartUp()
    {
        QVERIFY(window->Show());
        const QTabBar* bar = form->PageControl1->tabBar();
        const QStringList older { QStringLiteral("電子濃度"), QStringLiteral("正孔濃度"),
            QStringLiteral("フェルミ準位"), QStringLiteral("バンドギャップ"), QStringLiteral("結果"),
            QStringLiteral("イオン化率") };
        for (int i = 0; i < older.size(); ++i)
            QCOMPARE(bar->tabText(i), older[i]);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            QVERIFY2(bar->rect().contains(tab),
                qPrintable(QStringLiteral("%1: %2 to %3 of %4")
                               .arg(bar->tabText(i))
                               .arg(tab.left())
                               .arg(tab.right())
                               .arg(bar->width())));
            QVERIFY2(tab.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)), qPrintable(bar->tabText(i)));
        }
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            QVERIFY(!arrow->isVisible());
    }

    // One point per sample on ρ, on |R_H| split by its sign, and on each
    // mobility, each the sample's own value; R_H changes sign in this run.
    void siliconRunDrawsEverySample()
    {
        const RunRequest request = intrinsicOnset();
        const std::vector<TSweepSample> samples = showSilicon(request);
        QCOMPARE(samples.size(), std::size_t(51));
        const ResultCharts& c = form->Charts();
        const QCPGraph* rho = c.Series(kChartResistivity);
        const QCPGraph* positive = c.Series(kChartHall);
        const QCPGraph* negative = c.HallNegative();
        QCOMPARE(rho->dataCount(), 51);
        QCOMPARE(positive->dataCount() + negative->dataCount(), 51);
        QVERIFY(positive->dataCount() > 0);
        QVERIFY(negative->dataCount() > 0);
        QCOMPARE(c.Series(kChartMobility)->dataCount(), 51);
        QCOMPARE(c.HoleMobility()->dataCount(), 51);
        const auto valueAt = [](const QCPGraph* graph, double key) -> std::optional<double> {
            const auto at = graph->data()->findBegin(key, false);
            return at != graph->data()->constEnd() && at->key == key ? std::optional(at->value) : std::nullopt;
        };
        for (const TSweepSample& sample : samples) {
            const double key = 1000 / sample.point.T;
            const TTransport& t = *sample.details.transport;
            QCOMPARE(valueAt(rho, key), std::optional(t.rho));
            QCOMPARE(valueAt(t.RH < 0 ? negative : positive, key), std::optional(std::fabs(t.RH)));
            QVERIFY(!valueAt(t.RH < 0 ? positive : negative, key));
            QCOMPARE(valueAt(c.Series(kChartMobility), key), std::optional(t.mun));
            QCOMPARE(valueAt(c.HoleMobility(), key), std::optional(t.mup));
        }
        // Hot is negative (left), cold positive: the sign changes once.
        QVERIFY(negative->data()->constEnd()[-1].key < positive->data()->constBegin()->key);
        for (int index : { kChartResistivity, kChartHall, kChartMobility })
            QVERIFY(!c.TransportNote(index)->visible());
        // Two curves of a run: the legend says which is which from the start.
        QCOMPARE(legendNames(form->Chart7), (QStringList { "現在 RH > 0", "現在 RH < 0" }));
        QCOMPARE(legendNames(form->Chart8), (QStringList { "現在 μn", "現在 μp" }));
        QVERIFY(form->Chart7->legend->visible());
        QVERIFY(!form->Chart6->legend->visible());
        QVERIFY(c.HallNegative()->pen().color() != c.Series(kChartHall)->pen().color());
    }

    // The readout names R_H with its sign: negative over the hot end,
    // positive over the cold end; μn and μp together.
    void readoutGivesTheSign()
    {
        const std::vector<TSweepSample> samples = showSilicon(intrinsicOnset());
        window->ShowChart(form->Chart7);
        QCustomPlot* plot = form->Chart7;
        const auto readoutAt = [&](int chart, QCustomPlot* on, double T) {
            const double x = on->xAxis->coordToPixel(1000 / T);
            moveMouse(on, QPointF(x, on->axisRect()->center().y()));
            return form->Charts().Readout(chart)->text().split('\n');
        };
        const QStringList hot = readoutAt(kChartHall, plot, 800);
        QCOMPARE(hot.size(), 3);
        QCOMPARE(hot[0], QStringLiteral("T[K] = 800"));
        QVERIFY2(hot[2].startsWith(QStringLiteral("RH[cm^3/C] = -")), qPrintable(hot[2]));
        const QStringList cold = readoutAt(kChartHall, plot, 300);
        QCOMPARE(cold[2],
            QStringLiteral("RH[cm^3/C] = ")
                + QString::fromStdString(TableExponentText(samples.front().details.transport->RH)));

        window->ShowChart(form->Chart8);
        const QStringList mobility = readoutAt(kChartMobility, form->Chart8, 300);
        QCOMPARE(mobility.size(), 4);
        QCOMPARE(mobility[2],
            QStringLiteral("μn[cm^2/Vs] = ")
                + QString::fromStdString(TableGeneralText(samples.front().details.transport->mun)));
        QVERIFY(mobility[3].startsWith(QStringLiteral("μp[cm^2/Vs] = ")));
    }

    // Saved from its context menu as PNG and SVG: the R_H page with both signs.
    void theNewPagesExport()
    {
        showSilicon(intrinsicOnset());
        window->ShowChart(form->Chart7);
        const struct {
            const char* name;
            QByteArray start;
        } files[] = { { "hall.png", QByteArray("\x89PNG") }, { "hall.svg", QByteArray("<?xml") } };
        for (const auto& file : files) {
            const QString path = window->Path(QString::fromLatin1(file.name));
            TypeName(form->Exports->SaveImageDialog1, path);
            form->Exports->SaveAction(kChartHall)->trigger();
            const QByteArray bytes = Contents(path);
            QVERIFY2(bytes.startsWith(file.start), file.name);
        }
        QVERIFY(!ChartImageBytes(*form->Chart6, ImageFormat::Pdf).isEmpty());
        QVERIFY(!ChartImageBytes(*form->Chart8, ImageFormat::Png).isEmpty());
    }

    // A kept run keeps its ρ, both signs of R_H and both mobilities; the next
    // run is drawn over them, and the legend names the kept run.
    void aKeptRunKeepsTheTransportCurves()
    {
        const RunRequest first = intrinsicOnset();
        showSilicon(first);
        QVERIFY(form->Pins->PinRun1->isEnabled());
        form->Pins->PinRun1->trigger();
        RunRequest second = first;
        second.params.NA = 1e16;
        showSilicon(second);

        const ResultCharts& c = form->Charts();
        // Curves 4 … 8: ρ, R_H > 0, R_H < 0, μn, μp.
        const QCPGraph* shown[] = { c.Series(kChartResistivity), c.Series(kChartHall), c.HallNegative(),
            c.Series(kChartMobility), c.HoleMobility() };
        const int firstCounts[] = { 51, -1, -1, 51, 51 };
        QCOMPARE(form->Pins->Graph(5, 0)->dataCount() + form->Pins->Graph(6, 0)->dataCount(), 51);
        for (int k = 0; k < 5; ++k) {
            const QCPGraph* kept = form->Pins->Graph(4 + k, 0);
            QCOMPARE(kept->parentPlot(), shown[k]->parentPlot());
            if (firstCounts[k] > 0)
                QCOMPARE(kept->dataCount(), firstCounts[k]);
            if (firstCounts[k] > 0) // not the same curve drawn twice
                QVERIFY(kept->data()->at(0)->value != shown[k]->data()->at(0)->value);
        }
        QCOMPARE(form->Pins->Graph(6, 0)->pen().style(), Qt::DashLine); // R_H < 0
        QCOMPARE(form->Pins->Graph(8, 0)->pen().style(), Qt::DashLine); // μp
        QCOMPARE(form->Pins->Graph(5, 0)->pen().style(), Qt::SolidLine);
        QCOMPARE(legendNames(form->Chart6), (QStringList { form->Pins->CurrentName(), form->Pins->Name(0) }));
        QCOMPARE(legendNames(form->Chart7).size(), 3);
        QVERIFY(form->Chart6->legend->visible());

        form->Pins->ClearPins1->trigger();
        QCOMPARE(form->Chart7->graphCount(), 2);
        QVERIFY(!form->Chart6->legend->visible());
    }

    // The grid's columns follow the CSV's after the designed ones, each point's
    // own values in the grid's forms.
    void theGridShowsTheTransportColumns()
    {
        const std::vector<TSweepSample> samples = showSilicon(intrinsicOnset());
        TStringGrid* grid = form->StringGrid1;
        QCOMPARE(grid->ColCount(), kResultColumnCount + 5);
        const QStringList titles { "電子移動度μn[cm^2/Vs]", "正孔移動度μp[cm^2/Vs]", "導電率σ[S/cm]", "抵抗率ρ[Ω·cm]",
            "ホール係数RH[cm^3/C]" };
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(grid->Cells(kResultColumnCount + k, 0), titles[k]);
            QCOMPARE(grid->model()->headerData(kResultColumnCount + k, Qt::Horizontal).toString(), titles[k]);
        }
        for (const int row : { 1, 51 }) {
            const TTransport& t = *samples[static_cast<std::size_t>(row - 1)].details.transport;
            const std::string expected[] = { TableGeneralText(t.mun), TableGeneralText(t.mup),
                TableExponentText(t.sigma), TableExponentText(t.rho), TableExponentText(t.RH) };
            for (int k = 0; k < 5; ++k)
                QCOMPARE(grid->Cells(kResultColumnCount + k, row), QString::fromStdString(expected[k]));
        }
        QVERIFY(grid->Cells(kResultColumnCount + 4, 51).startsWith('-'));
        grid->selectAll();
        const QStringList lines = grid->SelectedText().split('\n');
        QCOMPARE(lines[1].split('\t').size(), kResultColumnCount + 5);
        QCOMPARE(lines[1].split('\t').last(), grid->Cells(kResultColumnCount + 4, 1));
    }

    // Host values given by hand, none a host's row, and no lattice terms: no
    // mobilities. The pages stay empty and say why; the columns stay empty;
    // the next run with mobilities takes the note away.
    void aRunWithoutMobilitiesLeavesThePagesEmpty()
    {
        TypedSweep sweep;
        sweep.TStart = QStringLiteral("100");
        sweep.TEnd = QStringLiteral("400");
        sweep.TStep = QStringLiteral("50");
        window->Type(sweep);
        form->Edit9->setText(QStringLiteral("1.16")); // Eg(0): no host's row
        QVERIFY(window->Run());
        QVERIFY(messages->shown.empty());
        const ResultCharts& c = form->Charts();
        for (const QCPGraph* graph : { c.Series(kChartResistivity), c.Series(kChartHall), c.HallNegative(),
                 c.Series(kChartMobility), c.HoleMobility() })
            QCOMPARE(graph->dataCount(), 0);
        for (QCustomPlot* chart : charts())
            window->ShowChart(chart); // drawn empty, not failing
        for (int index : { kChartResistivity, kChartHall, kChartMobility }) {
            QVERIFY(c.TransportNote(index)->visible());
            QCOMPARE(c.TransportNote(index)->text(), QStringLiteral("移動度の格子項がないため表示できません"));
        }
        QVERIFY(!ChartImageBytes(*form->Chart7, ImageFormat::Png).isEmpty());
        QCOMPARE(form->StringGrid1->ColCount(), kResultColumnCount + 5);
        QCOMPARE(form->StringGrid1->RowCount(), 8);
        QVERIFY(!form->StringGrid1->Cells(1, 7).isEmpty());
        for (int k = 0; k < 5; ++k)
            QVERIFY(form->StringGrid1->Cells(kResultColumnCount + k, 7).isEmpty());

        showSilicon(intrinsicOnset());
        for (int index : { kChartResistivity, kChartHall, kChartMobility })
            QVERIFY(!c.TransportNote(index)->visible());
        form->Button2->click(); // クリア
        QCOMPARE(c.Series(kChartResistivity)->dataCount(), 0);
        QCOMPARE(form->StringGrid1->Cells(kResultColumnCount, 1), QString());
    }
};

QTEST_MAIN(TransportPagesTest)
#include "TransportPagesTest.moc"
