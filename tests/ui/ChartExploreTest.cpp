// The window as an instrument: it grows, and its pages with it; a chart can
// be dragged and zoomed and shown whole again, keeps the user's view while a
// sweep goes on, and names the point under the mouse in the grid's texts.
// Offscreen, with sweeps of a few hundred points.
#include "WindowTest.h"
#include "ui/ChartExport.h"
#include "ui/RectangleClip.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <qcustomplot.h>

using namespace mireval;
using mireval::testing::kSweepTimeoutMs;
using mireval::testing::TypedSweep;
using mireval::testing::WindowStart;
using mireval::testing::WindowTest;

namespace {

void send(QWidget* widget, QEvent::Type type, QPointF place, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, place, widget->mapToGlobal(place), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void moveMouse(QWidget* widget, QPointF place)
{
    send(widget, QEvent::MouseMove, place, Qt::NoButton, Qt::NoButton);
}

// Turns the wheel by `notches` (positive: away from the user, zooming in).
void turnWheel(QWidget* widget, QPointF place, int notches)
{
    QWheelEvent event(place, widget->mapToGlobal(place), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget* widget, QPointF from, QPointF to)
{
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QPointF plotCentre(const QCustomPlot* chart)
{
    return QRectF(chart->axisRect()->rect()).center();
}

bool sameRange(const QCPRange& a, const QCPRange& b)
{
    return a.lower == b.lower && a.upper == b.upper;
}

// The place of every widget of the window outside the result pages, in window coordinates.
std::map<QString, QRect> placesOutsidePages(const TForm1& form)
{
    std::map<QString, QRect> places;
    for (const QWidget* widget : form.centralWidget()->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || widget == form.PageControl1 || form.PageControl1->isAncestorOf(widget)
            || widget == form.ValidityWarning)
            continue;
        places[widget->objectName()] = QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
    }
    return places;
}

} // namespace

class ChartExploreTest : public WindowTest {
    Q_OBJECT

public:
    ChartExploreTest()
        : WindowTest(WindowStart::Hidden)
    {
    }

private:
    // Silicon with 1e16 donors at 45 meV and nothing else, typed in; no sample chosen.
    void typeSiliconDonor(const char* start, const char* end, const char* step)
    {
        window->Type({ .TStart = QString::fromLatin1(start),
            .TEnd = QString::fromLatin1(end),
            .TStep = QString::fromLatin1(step) });
    }
    bool runAndWait() { return window->Run(); }
    void showChart(QCustomPlot* chart) { window->ShowChart(chart); }

    int chartIndex(const QCustomPlot* chart) const
    {
        const std::array<const QCustomPlot*, kChartCount> charts { form->Chart1, form->Chart2, form->Chart3,
            form->Chart4, form->Chart5 };
        return static_cast<int>(std::find(charts.begin(), charts.end(), chart) - charts.begin());
    }

private slots:
    // Enlarged or maximised, the window gives every pixel it gains to the
    // pages and what they hold; the rest stays put, the warning line stays
    // under the pages; back at its size everything is where it was designed.
    void growingTheWindowGrowsOnlyThePages()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::qWait(20); // the frame is settled after the first show
        const QSize designed = form->size();
        QCOMPARE(form->minimumSize(), designed);
        QCOMPARE(form->PageControl1->geometry(), QRect(272, 88, 417, 393));
        const std::map<QString, QRect> before = placesOutsidePages(*form);
        QVERIFY(before.size() > 100);

        for (const bool maximised : { false, true }) {
            if (maximised)
                form->showMaximized();
            else
                form->resize(designed + QSize(300, 200));
            QVERIFY(RunEventLoopUntil([&] { return form->size() != designed; }, 5000));
            QTest::qWait(20);
            const QSize gained = form->size() - designed;
            QVERIFY2(gained.width() > 0 && gained.height() > 0, maximised ? "maximised" : "enlarged");
            QCOMPARE(form->PageControl1->geometry(), QRect(272, 88, 417 + gained.width(), 393 + gained.height()));
            for (QWidget* page : std::initializer_list<QWidget*> {
                     form->Chart1, form->Chart2, form->Chart3, form->Chart4, form->StringGrid1 }) {
                QCOMPARE(page->geometry(), QRect(8, 8, 385 + gained.width(), 345 + gained.height()));
                // Inside its page once shown, as at the designed size.
                form->PageControl1->setCurrentWidget(page->parentWidget());
                QVERIFY(page->parentWidget()->rect().contains(page->geometry()));
            }
            // The regime text grows in both directions too, by two fifths of the width gained.
            const int textGain = gained.width() * 2 / 5;
            QCOMPARE(form->Chart5->geometry(), QRect(8, 8, 241 + gained.width() - textGain, 345 + gained.height()));
            QCOMPARE(form->Memo1->geometry(),
                QRect(253 + gained.width() - textGain, 8, 152 + textGain, 345 + gained.height()));
            QCOMPARE(form->Memo1->font().pixelSize(), 152 + textGain >= 280 ? 13 : 11);
            QCOMPARE(form->ValidityWarning->geometry(), QRect(8, 482 + gained.height(), 681 + gained.width(), 14));
            QVERIFY(placesOutsidePages(*form) == before);

            form->showNormal();
            form->resize(designed);
            QVERIFY(RunEventLoopUntil([&] { return form->size() == designed; }, 5000));
            QCOMPARE(form->PageControl1->geometry(), QRect(272, 88, 417, 393));
            QCOMPARE(form->Chart1->geometry(), QRect(8, 8, 385, 345));
            QCOMPARE(form->Memo1->geometry(), QRect(253, 8, 152, 345));
            QCOMPARE(form->ValidityWarning->geometry().top(), 482);
            QVERIFY(placesOutsidePages(*form) == before);
        }

        // It will not go smaller than designed.
        form->resize(designed - QSize(200, 100));
        QTest::qWait(20);
        QCOMPARE(form->size(), designed);
        QCOMPARE(form->PageControl1->geometry(), QRect(272, 88, 417, 393));
    }

    // A gesture changes the view and the chart stops following its data;
    // a double-click or 全体を表示 shows the whole again.
    void aMovedViewComesBackWhole_data()
    {
        QTest::addColumn<int>("chart"); // 1..5
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("restore");
        QTest::newRow("wheel on n, double-click") << 1 << "wheel"
                                                  << "double-click";
        QTest::newRow("wheel on p (log), menu") << 2 << "wheel"
                                                << "menu";
        QTest::newRow("drag on EF, menu") << 3 << "drag"
                                          << "menu";
        QTest::newRow("drag on Eg, double-click") << 4 << "drag"
                                                  << "double-click";
        QTest::newRow("wheel on the fractions, menu") << 5 << "wheel"
                                                      << "menu";
    }

    void aMovedViewComesBackWhole()
    {
        QFETCH(int, chart);
        QFETCH(QString, gesture);
        QFETCH(QString, restore);
        QCustomPlot* plot = form->findChild<QCustomPlot*>(QStringLiteral("Chart%1").arg(chart));
        QVERIFY(plot);
        typeSiliconDonor("10", "1000", "10");
        QVERIFY(runAndWait());
        showChart(plot);
        const int index = chartIndex(plot);
        QVERIFY(form->Charts().FollowsData(index));
        const QCPRange wholeX = plot->xAxis->range();
        const QCPRange wholeY = plot->yAxis->range();
        QCOMPARE(wholeX.lower, 1.0);
        QCOMPARE(wholeX.upper, 100.0);

        const QPointF centre = plotCentre(plot);
        if (gesture == "wheel") {
            turnWheel(plot, centre + QPointF(30, 20), 2);
            QVERIFY(plot->xAxis->range().size() < wholeX.size());
        } else {
            drag(plot, centre, centre + QPointF(60, -40));
            QVERIFY(plot->xAxis->range().lower < wholeX.lower);
        }
        QVERIFY(!sameRange(plot->yAxis->range(), wholeY)); // both axes move
        QVERIFY(!form->Charts().FollowsData(index));

        if (restore == "double-click")
            QTest::mouseDClick(plot, Qt::LeftButton, {}, centre.toPoint());
        else
            QVERIFY(window->ChooseFromContextMenu(plot, QStringLiteral("全体を表示")));
        QVERIFY(sameRange(plot->xAxis->range(), wholeX));
        QVERIFY(sameRange(plot->yAxis->range(), wholeY));
        QVERIFY(form->Charts().FollowsData(index));
    }

    // Every chart offers 全体を表示 under its own name; n and p keep ni を表示.
    void everyChartOffersShowWhole()
    {
        const std::array<QCustomPlot*, 5> charts { form->Chart1, form->Chart2, form->Chart3, form->Chart4,
            form->Chart5 };
        for (int i = 0; i < 5; ++i) {
            QCustomPlot* chart = charts[static_cast<std::size_t>(i)];
            QCOMPARE(chart->contextMenuPolicy(), Qt::ActionsContextMenu);
            auto* action = chart->findChild<QAction*>(QStringLiteral("ShowWhole%1").arg(i + 1));
            QVERIFY(action);
            QCOMPARE(action->text(), QStringLiteral("全体を表示"));
            QVERIFY(chart->actions().contains(action));
            QCOMPARE(chart->actions().contains(form->ShowNi1), i < 2);
        }
    }

    // While a sweep goes on, a zoomed chart stays where the user put it and
    // an untouched one follows the data; Clear and a new Run fit it again.
    void aZoomedChartKeepsItsViewDuringASweep()
    {
        typeSiliconDonor("10", "1000", "0.5"); // 1981 points; the fine-step question is answered OK
        showChart(form->Chart1);
        form->Button1->click();
        QVERIFY(RunEventLoopUntil([&] { return form->StringGrid1->RowCount() > 100; }, kSweepTimeoutMs));
        form->Button4->click(); // paused
        QTest::qWait(50);
        form->Charts().RepaintVisible();
        turnWheel(form->Chart1, plotCentre(form->Chart1), 3);
        const QCPRange zoomedX = form->Chart1->xAxis->range();
        const QCPRange zoomedY = form->Chart1->yAxis->range();
        const int pointsAtZoom = form->Series1->dataCount();

        form->PageControl1->setCurrentWidget(form->TabSheet3);
        const QCPRange efBefore = form->Chart3->xAxis->range();
        QCOMPARE(efBefore.upper, 100.0);
        form->Button5->click(); // resumed
        QVERIFY(RunEventLoopUntil([&] { return form->Button1->isEnabled(); }, kSweepTimeoutMs));
        QCOMPARE(form->Series1->dataCount(), 1981);
        QVERIFY(form->Series1->dataCount() > pointsAtZoom);
        form->Charts().RepaintVisible();
        QCOMPARE(form->Chart3->xAxis->range().lower, 1.0); // followed down to 1000 K
        QVERIFY(efBefore.lower > 1.0);

        form->PageControl1->setCurrentWidget(form->TabSheet1);
        form->Charts().RepaintVisible();
        QVERIFY(sameRange(form->Chart1->xAxis->range(), zoomedX));
        QVERIFY(sameRange(form->Chart1->yAxis->range(), zoomedY));

        // A new Run fits it again, as Clear does.
        typeSiliconDonor("10", "1000", "10");
        QVERIFY(runAndWait());
        QVERIFY(form->Charts().FollowsData(kChartN));
        QCOMPARE(form->Chart1->xAxis->range().lower, 1.0);
        QCOMPARE(form->Chart1->xAxis->range().upper, 100.0);
        turnWheel(form->Chart1, plotCentre(form->Chart1), 1);
        QVERIFY(!form->Charts().FollowsData(kChartN));
        form->Button2->click(); // Clear
        QVERIFY(form->Charts().FollowsData(kChartN));
    }

    // Over a chart the mouse marks the nearest point and names it: T and
    // 1000/T, and its value as the grid writes that column.
    void theReadoutNamesThePointInTheGridsTexts_data()
    {
        QTest::addColumn<int>("chart");  // 1..4
        QTest::addColumn<int>("column"); // of the grid
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kelvin");
        QTest::addColumn<QString>("inverse"); // 1000/T
        QTest::newRow("n at 300 K") << 1 << 1 << "n(T)[cm^-3]"
                                    << "300"
                                    << "3.3333333";
        QTest::newRow("p at 300 K") << 2 << 2 << "p(T)[cm^-3]"
                                    << "300"
                                    << "3.3333333";
        QTest::newRow("p at 10 K is 0, on no mark") << 2 << 2 << "p(T)[cm^-3]"
                                                    << "10"
                                                    << "100";
        QTest::newRow("EF at 40 K") << 3 << 3 << "EF[eV]"
                                    << "40"
                                    << "25";
        QTest::newRow("Eg at 700 K") << 4 << 4 << "Eg[eV]"
                                     << "700"
                                     << "1.4285714";
    }

    void theReadoutNamesThePointInTheGridsTexts()
    {
        QFETCH(int, chart);
        QFETCH(int, column);
        QFETCH(QString, name);
        QFETCH(QString, kelvin);
        QFETCH(QString, inverse);
        QCustomPlot* plot = form->findChild<QCustomPlot*>(QStringLiteral("Chart%1").arg(chart));
        typeSiliconDonor("10", "1000", "10");
        QVERIFY(runAndWait());
        showChart(plot);
        int row = 1;
        while (row < form->StringGrid1->RowCount() && form->StringGrid1->Cells(0, row) != kelvin)
            ++row;
        QVERIFY(row < form->StringGrid1->RowCount());

        const double key = 1000 / kelvin.toDouble();
        const QCPGraph* series = form->Charts().Series(chart - 1);
        const auto point = series->data()->findBegin(key, false);
        QCOMPARE(point->key, key);
        const bool zero = point->value == 0;
        QCOMPARE(zero, kelvin == "10");
        // Off the curve, and at the cold end, where points lie pixels apart,
        // off the point too, as a hand is: the nearest point is still this one.
        const double y = zero ? plotCentre(plot).y() : plot->yAxis->coordToPixel(point->value);
        const QPointF place(plot->xAxis->coordToPixel(key) + (key >= 25 ? -2 : 0), y + 25);
        moveMouse(plot, place);

        const QCPItemText* readout = form->Charts().Readout(chart - 1);
        const QCPItemTracer* tracer = form->Charts().Tracer(chart - 1);
        QVERIFY(readout->visible());
        const QStringList lines = readout->text().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("T[K] = ") + kelvin);
        QCOMPARE(lines[1], QStringLiteral("1000/T = ") + inverse);
        QCOMPARE(lines[2], name + QStringLiteral(" = ") + form->StringGrid1->Cells(column, row));
        QCOMPARE(tracer->visible(), !zero); // a 0 has no place on the log axis
        QCOMPARE(tracer->position->key(), key);
        if (!zero)
            QCOMPARE(tracer->position->value(), point->value);
        if (!zero) // the mark lies on the point, inside the plot
            QVERIFY(plot->axisRect()->rect().contains(tracer->position->pixelPosition().toPoint()));

        // Leaving the chart, or going past the plot's edge, takes the readout away.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(plot, &leave);
        QVERIFY(!readout->visible());
        QVERIFY(!tracer->visible());
        moveMouse(plot, place);
        QVERIFY(readout->visible());
        moveMouse(plot, QPointF(2, 2)); // over the title
        QVERIFY(!readout->visible());
    }

    // The readout is the mouse's, not the chart's: no export shows it, and a
    // context menu or a dialog over the window takes it away.
    void theReadoutStaysOutOfExportsAndGoesWithTheMouse()
    {
        typeSiliconDonor("10", "1000", "10");
        QVERIFY(runAndWait());
        QCustomPlot* plot = form->Chart1;
        showChart(plot);
        const QCPItemText* readout = form->Charts().Readout(0);
        const QByteArray clean = ChartImageBytes(*plot, ImageFormat::Png);
        const QPointF place = plotCentre(plot);
        moveMouse(plot, place);
        QVERIFY(readout->visible());
        QVERIFY(ChartImageBytes(*plot, ImageFormat::Png) == clean);
        QVERIFY(!ChartImageBytes(*plot, ImageFormat::Svg).contains("1000/T"));
        QVERIFY(!ChartImageBytes(*plot, ImageFormat::Pdf).isEmpty());
        form->Exports->CopyAction(0)->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QVERIFY(readout->visible()); // the screen keeps it
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(plot, &leave);
        form->Exports->CopyAction(0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image(), copied);

        for (const QEvent::Type type : { QEvent::ContextMenu, QEvent::WindowDeactivate }) {
            moveMouse(plot, place);
            QVERIFY(readout->visible());
            if (type == QEvent::ContextMenu) {
                // The chart's menu opens and waits: closed by hand, as a user would.
                bool hiddenUnderTheMenu = false;
                QTimer::singleShot(50, [&] {
                    hiddenUnderTheMenu = !readout->visible();
                    if (QWidget* popup = QApplication::activePopupWidget())
                        popup->close();
                });
                QContextMenuEvent menu(QContextMenuEvent::Mouse, place.toPoint(), plot->mapToGlobal(place.toPoint()));
                QApplication::sendEvent(plot, &menu);
                QVERIFY(hiddenUnderTheMenu);
            } else {
                QEvent deactivate(type); // a modal dialog takes the window's activation
                QApplication::sendEvent(form, &deactivate);
            }
            QVERIFY2(!readout->visible(), type == QEvent::ContextMenu ? "context menu" : "dialog");
        }
    }

    // The fractions' legend sits where it hides no curve, at the designed
    // size and maximised: it once covered the middle of the chart.
    void theFractionsLegendHidesNoCurve()
    {
        const struct {
            const char* name;
            const char *NA, *dEA, *ND2, *dED2;
        } cases[] = {
            { "one donor", "0", "0", "0", "0" },
            { "donor and acceptor", "1e15", "45", "0", "0" },
            { "two donors, one deep", "0", "0", "5e15", "150" },
        };
        for (const auto& c : cases) {
            for (const bool maximised : { false, true }) {
                maximised ? form->showMaximized() : form->showNormal();
                QTest::qWait(50);
                typeSiliconDonor("10", "1000", "10");
                form->Edit3->setText(QString::fromLatin1(c.NA));
                form->Edit4->setText(QString::fromLatin1(c.dEA));
                form->Edit15->setText(QString::fromLatin1(c.ND2));
                form->Edit16->setText(QString::fromLatin1(c.dED2));
                QVERIFY(runAndWait());
                showChart(form->Chart5);
                QTest::qWait(50);
                QCustomPlot* plot = form->Chart5;
                plot->replot();
                QVERIFY(plot->legend->visible());
                const QRectF legend = plot->legend->outerRect();
                for (int g = 0; g < plot->graphCount(); ++g) {
                    const QCPGraphDataContainer& data = *plot->graph(g)->data();
                    for (auto it = data.constBegin(); it != data.constEnd() && it + 1 != data.constEnd(); ++it) {
                        const QPointF a(plot->xAxis->coordToPixel(it->key), plot->yAxis->coordToPixel(it->value));
                        const QPointF b(
                            plot->xAxis->coordToPixel((it + 1)->key), plot->yAxis->coordToPixel((it + 1)->value));
                        QVERIFY2(!SegmentInside(a, b, legend),
                            qPrintable(QStringLiteral("%1%2: curve %3 under the legend at 1000/T = %4")
                                           .arg(c.name, maximised ? ", maximised" : "")
                                           .arg(g)
                                           .arg(it->key)));
                    }
                }
            }
        }
        form->showNormal();
    }

    // The fractions' readout names every species of the run at that temperature.
    void theFractionsReadoutNamesEverySpecies()
    {
        typeSiliconDonor("10", "1000", "10");
        form->Edit3->setText("1e15");
        form->Edit4->setText("45");
        QVERIFY(runAndWait());
        showChart(form->Chart5);
        const double key = 1000 / 50.0;
        moveMouse(form->Chart5, QPointF(form->Chart5->xAxis->coordToPixel(key), plotCentre(form->Chart5).y()));
        const QStringList lines = form->Charts().Readout(kChartIonised)->text().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("T[K] = 50"));
        QVERIFY(lines[2].startsWith(QStringLiteral("ND⁺/ND = 0.")));
        QCOMPARE(lines[3], QStringLiteral("NA⁻/NA = 1"));
    }

    // Si:P from 10 K: p falls to 1e-271 and to 0, yet the density charts
    // open on at most 40 decades below their maximum and never below
    // 1e-10 cm^-3; the data keeps every point. The user may still zoom below.
    void densityChartsOpenOnAUsefulRange()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(mireval::testing::PickItem(form->ComboBox1, "Si"));
        QVERIFY(mireval::testing::PickItem(form->ComboBox2, "P"));
        mireval::testing::ClickMode(*form, 0); // donors only
        form->Edit1->setText("1e16");
        QVERIFY(runAndWait());
        for (QCustomPlot* chart : { form->Chart1, form->Chart2 }) {
            showChart(chart);
            const QCPGraph* series = form->Charts().Series(chart == form->Chart1 ? kChartN : kChartP);
            QCOMPARE(series->dataCount(), 100);
            bool found = false;
            const QCPRange positive = series->getValueRange(found, QCP::sdPositive);
            QVERIFY(found);
            const QCPRange shown = chart->yAxis->range();
            QCOMPARE(shown.upper, positive.upper);
            QVERIFY(shown.lower >= positive.upper / 1e40);
            QVERIFY(shown.lower >= 1e-10);
            QVERIFY(shown.lower < positive.upper / 1e3);
        }
        // Nothing dropped: the p chart still holds the 1e-271 region and the 0 at 10 K.
        QCOMPARE(form->Series2->data()->at(99)->value, 0.0);
        bool found = false;
        QVERIFY(form->Series2->getValueRange(found, QCP::sdPositive).lower < 1e-200);
        QCOMPARE(form->StringGrid1->RowCount(), 101);

        turnWheel(form->Chart2, plotCentre(form->Chart2), -3);
        QVERIFY(form->Chart2->yAxis->range().lower < 1e-10);
        form->Charts().RepaintVisible();
        QVERIFY(form->Chart2->yAxis->range().lower < 1e-10); // the user's view, not refitted
    }
};

QTEST_MAIN(ChartExploreTest)
#include "ChartExploreTest.moc"
