// The main window as it is designed: every control, its place, size, caption,
// font and tab order. Places are (left, top) inside the parent, in pixels.
#include "engine/HostTables.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/ResultCharts.h"
#include "ui/ResultGrid.h"
#include "ui/TForm1.h"

#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <qcustomplot.h>
#include <span>

namespace mireval {

namespace {

// A selector's items from the engine's table of names.
template <typename Widget> Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

enum class VerticalText { Top, Centre };

// A label; a width of 0 sizes it to its text, as an auto-sized label does.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0, int height = 12,
    VerticalText vertical = VerticalText::Top)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAlignment(Qt::AlignLeft | (vertical == VerticalText::Centre ? Qt::AlignVCenter : Qt::AlignTop));
    if (width > 0) {
        // The substitute faces run a little wider than the designed ones:
        // a label grows to show its whole text rather than clip it.
        widget->setGeometry(left, top, std::max(width, widget->sizeHint().width()), height);
    } else {
        widget->move(left, top);
        widget->adjustSize();
    }
    return widget;
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width = 57, int height = 20)
{
    return placed(new QLineEdit(parent), name, left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    return placed(new QPushButton(caption, parent), name, left, top, width, 25);
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    return placed(new QGroupBox(caption, parent), name, left, top, width, height);
}

// A label of the details panel's formulas, in its own size and style.
struct FormulaLabel {
    const char* name;
    const char* text;
    int left, top;
    int pixels;
    FontStyle style;
    VerticalText vertical;
};

constexpr FontStyle kPlain {};
constexpr FontStyle kBold { .bold = true };
constexpr FontStyle kBoldItalic { .bold = true, .italic = true };
constexpr auto T = VerticalText::Top;
constexpr auto C = VerticalText::Centre;

const FormulaLabel kFormulaLabels[] = {
    // Varshni formula
    { "Label21", "Eg(T)=Eg(0)-", 8, 32, 12, kPlain, T },
    { "Label24", "αT", 96, 24, 12, kPlain, T },
    { "Label25", "2", 120, 16, 11, kPlain, T },
    { "Label22", "￣￣￣￣", 80, 40, 12, kPlain, T },
    { "Label23", "（T＋β）", 88, 48, 12, kPlain, T },
    { "Label26", "[eV]", 144, 40, 12, kPlain, T },
    // Eg(0), alpha, beta
    { "Label16", "Eg(0)=", 32, 72, 12, kPlain, C },
    { "Label17", "[eV]", 144, 80, 12, kPlain, T },
    { "Label18", "α×10＾-4=", 8, 104, 12, kPlain, C },
    { "Label20", "[eV/K]", 136, 112, 12, kPlain, T },
    { "Label19", "β=", 48, 136, 12, kPlain, C },
    { "Label37", "[K]", 144, 144, 12, kPlain, T },
    // m*e / m0
    { "Label28", "m", 16, 160, 19, kBoldItalic, T },
    { "Label29", "*", 32, 160, 12, kPlain, T },
    { "Label27", "e", 33, 176, 12, kPlain, T },
    { "Label32", "￣￣￣", 8, 192, 12, kPlain, T },
    { "Label31", "m", 16, 200, 21, kBoldItalic, T },
    { "Label33", "0", 32, 216, 11, kPlain, T },
    { "Label30", "=", 56, 184, 12, kPlain, C },
    // m*h / m0
    { "Label34", "m", 144, 160, 21, kBoldItalic, T },
    { "Label36", "*", 160, 160, 12, kPlain, T },
    { "Label35", "h", 160, 176, 12, kPlain, T },
    { "Label38", "￣￣￣", 136, 192, 12, kPlain, T },
    { "Label39", "m", 144, 200, 21, kBoldItalic, T },
    { "Label40", "0", 160, 216, 11, kPlain, T },
    { "Label41", "=", 176, 184, 12, kPlain, C },
    // legend
    { "Label42", "m", 8, 232, 21, kBoldItalic, T },
    { "Label44", "*", 24, 232, 12, kPlain, T },
    { "Label43", "e", 24, 248, 12, kPlain, T },
    { "Label45", ":", 32, 240, 13, kBold, T },
    { "Label46", "電子の有効質量", 40, 240, 12, kPlain, T },
    { "Label47", "m", 136, 232, 21, kBoldItalic, T },
    { "Label49", "*", 152, 232, 12, kPlain, T },
    { "Label48", "h", 152, 248, 12, kPlain, T },
    { "Label50", ":", 160, 240, 13, kBold, T },
    { "Label51", "正孔の有効質量", 168, 240, 12, kPlain, T },
    { "Label52", "m", 8, 256, 21, kBoldItalic, T },
    { "Label53", "0", 24, 272, 11, kPlain, T },
    { "Label54", ":", 32, 264, 13, kBold, T },
    { "Label55", "電子の静止質量", 40, 264, 12, kPlain, T },
    // valleys
    { "Label56", "M", 8, 288, 19, kPlain, T },
    { "Label57", "c", 24, 296, 12, kPlain, T },
    { "Label58", "=", 32, 288, 12, kPlain, C },
    { "Label59", "M", 104, 288, 19, kPlain, T },
    { "Label60", "c", 120, 296, 12, kPlain, T },
    { "Label61", ":", 128, 288, 13, kPlain, T },
    { "Label62", "伝導帯の等価な谷の数", 136, 288, 12, kPlain, C },
};

// The result pages and what they hold, as designed; a larger window widens
// and heightens them by what it has gained.
constexpr QRect kPagesPlace(272, 88, 417, 393);
constexpr QRect kPagePlace(8, 8, 385, 345); // a chart's or the grid's place on its page
constexpr QRect kIonisationChartPlace(8, 8, 241, 345);
constexpr QRect kRegimeTextPlace(253, 8, 152, 345);
constexpr int kLargerRegimeTextWidth = 280;             // from this width the regime text takes 13 px type
constexpr QRect kValidityWarningPlace(8, 482, 681, 14); // under the pages

template <typename Widget> Widget* placed(Widget* widget, const char* name, const QRect& place)
{
    return placed(widget, name, place.left(), place.top(), place.width(), place.height());
}

struct ButtonDesign {
    QPushButton* TForm1::*member;
    const char* name;
    const char* caption;
    int left, top, width;
};

const ButtonDesign kRunButtons[] = {
    { &TForm1::Button1, "Button1", "実行", 176, 16, 65 },
    { &TForm1::Button2, "Button2", "クリア", 176, 48, 65 },
    { &TForm1::Button3, "Button3", "中止", 312, 0, 49 },
    { &TForm1::Button4, "Button4", "一時停止", 368, 0, 49 },
    { &TForm1::Button5, "Button5", "再開", 432, 0, 41 },
};

// A label of an input row; width 0 sizes it to its text.
struct RowLabel {
    QLabel* TForm1::*member; // none for the labels no handler moves
    const char* name;
    const char* text;
    int left, width;
};

// An input row: name label, edit, unit label, the labels 8 pixels below the
// edit's top.
struct InputRow {
    QLineEdit* TForm1::*edit;
    const char* editName;
    int editLeft, editTop;
    RowLabel nameLabel, unitLabel;
};

// The impurity rows of GroupBox1 (which show, and where, follows the doping mode).
const InputRow kImpurityRows[] = {
    { &TForm1::Edit1, "Edit1", 120, 24, { &TForm1::Label1, "Label1", "ドナー密度ND", 40, 71 },
        { &TForm1::Label5, "Label5", "[cm^-3]", 184, 40 } },
    { &TForm1::Edit2, "Edit2", 120, 56, { &TForm1::Label2, "Label2", "ドナー準位ΔED", 32, 82 },
        { &TForm1::Label6, "Label6", "[meV]", 184, 31 } },
    { &TForm1::Edit3, "Edit3", 120, 88, { &TForm1::Label3, "Label3", "アクセプタ密度NA", 24, 92 },
        { &TForm1::Label7, "Label7", "[cm^-3]", 184, 40 } },
    { &TForm1::Edit4, "Edit4", 120, 120, { &TForm1::Label4, "Label4", "アクセプタ準位ΔEA", 16, 103 },
        { &TForm1::Label8, "Label8", "[meV]", 184, 31 } },
    { &TForm1::Edit15, "Edit15", 120, 152, { nullptr, "Label63", "ドナー密度ND2", 32, 77 },
        { nullptr, "Label67", "[cm^-3]", 184, 40 } },
    { &TForm1::Edit16, "Edit16", 120, 184, { nullptr, "Label64", "ドナー準位ΔED2", 32, 88 },
        { nullptr, "Label68", "[meV]", 184, 31 } },
    { &TForm1::Edit17, "Edit17", 120, 216, { nullptr, "Label65", "アクセプタ密度NA2", 16, 98 },
        { nullptr, "Label69", "[cm^-3]", 184, 40 } },
    { &TForm1::Edit18, "Edit18", 120, 248, { nullptr, "Label66", "アクセプタ準位ΔEA2", 8, 109 },
        { nullptr, "Label70", "[meV]", 184, 31 } },
};

// The temperature range, in GroupBox2.
const InputRow kTemperatureRows[] = {
    { &TForm1::Edit5, "Edit5", 48, 16, { nullptr, "Label9", "開始値", 8, 0 }, { nullptr, "Label12", "[K]", 112, 0 } },
    { &TForm1::Edit6, "Edit6", 176, 16, { nullptr, "Label10", "終了値", 136, 0 },
        { nullptr, "Label13", "[K]", 240, 0 } },
    { &TForm1::Edit7, "Edit7", 320, 16, { nullptr, "Label11", "増加幅", 280, 0 },
        { nullptr, "Label14", "[K]", 384, 0 } },
};

// The host values' edits of the details panel; their labels are kFormulaLabels.
struct EditDesign {
    QLineEdit* TForm1::*member;
    const char* name;
    int left, top, width;
};

const EditDesign kDetailsEdits[] = {
    { &TForm1::Edit9, "Edit9", 72, 72, 57 },
    { &TForm1::Edit10, "Edit10", 72, 104, 57 },
    { &TForm1::Edit11, "Edit11", 72, 136, 57 },
    { &TForm1::Edit12, "Edit12", 72, 184, 49 },
    { &TForm1::Edit13, "Edit13", 192, 184, 49 },
    { &TForm1::Edit14, "Edit14", 40, 288, 49 },
};

// Lays out the rows in `group`, keeping what the window's members name.
void buildInputRows(TForm1& form, QWidget* group, std::span<const InputRow> rows)
{
    for (const InputRow& row : rows) {
        const int labelTop = row.editTop + 8;
        for (const RowLabel* design : { &row.nameLabel, &row.unitLabel }) {
            QLabel* made =
                label(group, design->name, QString::fromUtf8(design->text), design->left, labelTop, design->width);
            if (design->member)
                form.*design->member = made;
        }
        form.*row.edit = edit(group, row.editName, row.editLeft, row.editTop);
    }
}

} // namespace

void TForm1::BuildLayout()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(client);

    RadioGroup1 =
        placed(new TRadioGroup({ QStringLiteral("ドナーのみ"), QStringLiteral("アクセプタのみ"),
                                   QStringLiteral("ドナーとアクセプタ"), QStringLiteral("ドナー、アクセプタ×２") },
                   client),
            "RadioGroup1", 8, 8, 145, 73);
    RadioGroup1->SetItemIndex(3);
    for (const ButtonDesign& design : kRunButtons)
        this->*design.member =
            button(client, design.name, QString::fromUtf8(design.caption), design.left, design.top, design.width);
    Button5->setFocusPolicy(Qt::ClickFocus); // left out of the Tab order

    buildSelection(client);
    GroupBox1 = groupBox(client, "GroupBox1", QStringLiteral("ドナー,アクセプタ"), 8, 168, 241, 289);
    buildInputRows(*this, GroupBox1, kImpurityRows);
    GroupBox2 = groupBox(client, "GroupBox2", QStringLiteral("温度範囲"), 264, 32, 417, 49);
    buildInputRows(*this, GroupBox2, kTemperatureRows);
    buildDetailsPanel(client);
    buildVerdict(client);
    buildPages(client);
    buildChartActions();

    // The validity warning of a finished run, in the strip under the pages and the inputs.
    ValidityWarning =
        label(client, "ValidityWarning", QString(), kValidityWarningPlace.left(), kValidityWarningPlace.top(),
            kValidityWarningPlace.width(), kValidityWarningPlace.height(), VerticalText::Centre);
    ValidityWarning->setStyleSheet(QStringLiteral("color: #a04000;"));
    ValidityWarning->hide();

    // Tab order, container by container as laid out.
    const QList<QWidget*> tabOrder { PageControl1, RadioGroup1, Edit1, Edit2, Edit3, Edit4, Edit15, Edit16, Edit17,
        Edit18, Button1, Button2, Edit5, Edit6, Edit7, Edit8, Button3, Button4, ComboBox1, ComboBox2, ComboBox3,
        CheckBox1, CheckBox2, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14 };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// The sample and dopant selection, in GroupBox3.
void TForm1::buildSelection(QWidget* client)
{
    GroupBox3 = groupBox(client, "GroupBox3", QStringLiteral("試料選択とドナー、アクセプタの選択"), 8, 80, 257, 81);
    ComboBox1 =
        placed(new TComboBox(QStringLiteral("試料"), ItemTexts(kSampleNames), GroupBox3), "ComboBox1", 8, 16, 65, 20);
    ComboBox2 = placed(
        new TComboBox(QStringLiteral("ドナー"), ItemTexts(kDonorNames), GroupBox3), "ComboBox2", 160, 24, 89, 20);
    ComboBox3 = placed(new TComboBox(QStringLiteral("アクセプタ"), ItemTexts(kAcceptorNames), GroupBox3), "ComboBox3",
        160, 48, 89, 20);
    CheckBox1 = placed(new QCheckBox(QStringLiteral("試料詳細"), GroupBox3), "CheckBox1", 8, 48, 65, 17);
    // Its left edge is the group's last pixel column: clipped nearly out of sight.
    CheckBox2 = placed(new QCheckBox(QStringLiteral("連動"), GroupBox3), "CheckBox2", 256, 0, 41, 17);
    Label71 = label(GroupBox3, "Label71", QStringLiteral("ドナー１"), 112, 24, 39, 12, VerticalText::Centre);
    Label72 = label(GroupBox3, "Label72", QStringLiteral("アクセプタ１"), 96, 48, 60, 12, VerticalText::Centre);
}

// The details panel lies over the impurity group and covers it when shown.
void TForm1::buildDetailsPanel(QWidget* client)
{
    GroupBox4 = groupBox(client, "GroupBox4", QStringLiteral("試料詳細"), 0, 160, 265, 313);
    GroupBox4->setFont(PixelFont(kMincho, 12));
    GroupBox4->setAutoFillBackground(true);
    for (const FormulaLabel& design : kFormulaLabels) {
        QLabel* formula = label(
            GroupBox4, design.name, QString::fromUtf8(design.text), design.left, design.top, 0, 12, design.vertical);
        formula->setFont(PixelFont(kMincho, design.pixels, design.style));
        formula->adjustSize();
    }
    for (const EditDesign& design : kDetailsEdits)
        this->*design.member = edit(GroupBox4, design.name, design.left, design.top, design.width);
    GroupBox4->hide();
}

// The verdict; the panel starts above the client area and is cut off there.
void TForm1::buildVerdict(QWidget* client)
{
    auto* panel = placed(new QFrame(client), "Panel1", 496, -8, 161, 41);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1 = panel;
    QLabel* verdictLabel = label(Panel1, "Label15", QStringLiteral("ｐｎ判定"), 16, 16, 56, 16);
    verdictLabel->setFont(PixelFont(kGothic, 16, kBold));
    QPalette black = verdictLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    verdictLabel->setPalette(black);
    Edit8 = edit(Panel1, "Edit8", 72, 16, 81);
}

void TForm1::buildPages(QWidget* client)
{
    PageControl1 = placed(new QTabWidget(client), "PageControl1", kPagesPlace);
    PageControl1->setDocumentMode(false);
    PageControl1->setStyleSheet(
        // Padded little and side by side: the nine tabs' texts fill the bar at
        // the start-up size (ρ and μ are full-width in the Japanese fonts),
        // and scroll arrows would hide the last ones.
        QStringLiteral("QTabBar::tab { border: 1px solid #8a8a8a; border-radius: 2px; padding: 2px 2px;"
                       " margin: 1px 0px; background: #e8e8e8; }"
                       " QTabBar::tab:selected { background: #c8c8c8; border-style: inset; }"));
    QWidget* TForm1::*const sheets[] = { &TForm1::TabSheet1, &TForm1::TabSheet2, &TForm1::TabSheet3, &TForm1::TabSheet4,
        &TForm1::TabSheet5, &TForm1::TabSheet6 };
    // After the designed pages: the ionised fractions, and beside them the
    // regimes the last run passed through.
    const QString captions[] = { QStringLiteral("電子濃度"), QStringLiteral("正孔濃度"), QStringLiteral("フェルミ準位"),
        QStringLiteral("バンドギャップ"), QStringLiteral("結果"), QStringLiteral("イオン化率") };
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(sheet, captions[i]);
        this->*sheets[i] = sheet;
    }

    QCustomPlot* TForm1::*const charts[] = { &TForm1::Chart1, &TForm1::Chart2, &TForm1::Chart3, &TForm1::Chart4 };
    QCPGraph* TForm1::*const series[] = { &TForm1::Series1, &TForm1::Series2, &TForm1::Series3, &TForm1::Series4 };
    const auto designs = ChartDesigns();
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const QByteArray chartName = "Chart" + QByteArray::number(static_cast<int>(i + 1));
        this->*charts[i] = placed(new QCustomPlot(this->*sheets[i]), chartName.constData(), kPagePlace);
        this->*series[i] = SetUpChart(this->*charts[i], designs[i]);
        (this->*series[i])->setObjectName(QStringLiteral("Series%1").arg(i + 1));
    }
    StringGrid1 = placed(new TStringGrid(TabSheet5, m_messages), "StringGrid1", kPagePlace);
    Chart5 = placed(new QCustomPlot(TabSheet6), "Chart5", kIonisationChartPlace);
    SetUpChart(Chart5, IonisationChartDesign());
    Memo1 = placed(new QPlainTextEdit(TabSheet6), "Memo1", kRegimeTextPlace);
    Memo1->setReadOnly(true);
    Memo1->setFont(PixelFont(kGothicFixed, 11));
    buildTransportPages();
    m_charts = new ResultCharts({ Chart1, Chart2, Chart3, Chart4, Chart5, Chart6, Chart7, Chart8 }, this);
    PageControl1->setCurrentWidget(TabSheet5);
}

// After the pages before them: what a Hall experiment measures, and the mobilities.
void TForm1::buildTransportPages()
{
    QWidget* TForm1::*const sheets[] = { &TForm1::TabSheet7, &TForm1::TabSheet8, &TForm1::TabSheet9 };
    QCustomPlot* TForm1::*const charts[] = { &TForm1::Chart6, &TForm1::Chart7, &TForm1::Chart8 };
    // Short captions, so that all nine tabs fit the bar at the start-up size
    // without scroll arrows; the tooltip gives the full name.
    const QString captions[] = { QStringLiteral("ρ"), QStringLiteral("R_H"), QStringLiteral("μ") };
    const QString names[] = { QStringLiteral("抵抗率"), QStringLiteral("ホール係数"), QStringLiteral("移動度") };
    const auto designs = TransportChartDesigns();
    static_assert(std::size(sheets) == std::tuple_size_v<decltype(designs)>);
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 7));
        const int tab = PageControl1->addTab(sheet, captions[i]);
        PageControl1->setTabToolTip(tab, names[i]);
        this->*sheets[i] = sheet;
        const QByteArray chartName = "Chart" + QByteArray::number(static_cast<int>(i + 6));
        this->*charts[i] = placed(new QCustomPlot(sheet), chartName.constData(), kPagePlace);
        SetUpChart(this->*charts[i], designs[i])->setObjectName(QStringLiteral("Series%1").arg(i + 6));
    }
}

// Where each chart's curves seldom go: n and p fall away from the top right,
// EF keeps to the upper half with the band edges labelled at the right, Eg
// rises to the top right; ρ, |R_H| and μ are small where it is hot (left).
std::vector<KeptCurve> TForm1::keptCurves() const
{
    const Qt::Alignment topRight = Qt::AlignRight | Qt::AlignTop;
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    const ResultCharts& charts = *m_charts;
    return {
        { Chart1, Series1, {}, Qt::SolidLine, topRight },
        { Chart2, Series2, {}, Qt::SolidLine, topRight },
        { Chart3, Series3, {}, Qt::SolidLine, Qt::AlignHCenter | Qt::AlignBottom },
        { Chart4, Series4, {}, Qt::SolidLine, Qt::AlignRight | Qt::AlignBottom },
        { Chart6, charts.Series(kChartResistivity), {}, Qt::SolidLine, topLeft },
        { Chart7, charts.Series(kChartHall), QStringLiteral("RH > 0"), Qt::SolidLine, topLeft },
        { Chart7, charts.HallNegative(), QStringLiteral("RH < 0"), Qt::DashLine, topLeft },
        { Chart8, charts.Series(kChartMobility), QStringLiteral("μn"), Qt::SolidLine, topLeft },
        { Chart8, charts.HoleMobility(), QStringLiteral("μp"), Qt::DashLine, topLeft },
    };
}

void TForm1::buildChartActions()
{
    // ni on the n and p charts, switched from their context menus.
    ShowNi1 = new QAction(QStringLiteral("ni を表示"), this);
    ShowNi1->setObjectName(QStringLiteral("ShowNi1"));
    ShowNi1->setCheckable(true);
    ShowNi1->setChecked(true);
    for (QCustomPlot* chart : { Chart1, Chart2 }) {
        chart->setContextMenuPolicy(Qt::ActionsContextMenu);
        chart->addAction(ShowNi1);
    }
    // Every chart's view, dragged or zoomed, back to the whole of its data.
    const std::array<QCustomPlot*, kChartCount> explored { Chart1, Chart2, Chart3, Chart4, Chart5, Chart6, Chart7,
        Chart8 };
    for (int i = 0; i < kChartCount; ++i) {
        QCustomPlot* chart = explored[static_cast<std::size_t>(i)];
        auto* showWhole = new QAction(QStringLiteral("全体を表示"), chart);
        showWhole->setObjectName(QStringLiteral("ShowWhole%1").arg(i + 1));
        connect(showWhole, &QAction::triggered, m_charts, [this, i] { m_charts->ShowWhole(i); });
        chart->setContextMenuPolicy(Qt::ActionsContextMenu);
        chart->addAction(showWhole);
    }
}

// Everything but the pages keeps its place; the warning line stays under them.
void TForm1::fitPagesToWindow()
{
    if (!PageControl1)
        return;
    const QSize gained = size() - m_designedSize;
    const auto grown = [&](const QRect& place) {
        return QRect(place.topLeft(), (place.size() + gained).expandedTo(QSize(0, 0)));
    };
    PageControl1->setGeometry(grown(kPagesPlace));
    for (QWidget* page :
        std::initializer_list<QWidget*> { Chart1, Chart2, Chart3, Chart4, StringGrid1, Chart6, Chart7, Chart8 })
        page->setGeometry(grown(kPagePlace));
    // The regime text takes two fifths of the width gained, the chart beside
    // it the rest; a wide text reads in a larger type.
    const int textGain = std::max(gained.width(), 0) * 2 / 5;
    const QSize chartGain(gained.width() - textGain, gained.height());
    Chart5->setGeometry(
        QRect(kIonisationChartPlace.topLeft(), (kIonisationChartPlace.size() + chartGain).expandedTo(QSize(0, 0))));
    const QRect text(kRegimeTextPlace.topLeft() + QPoint(chartGain.width(), 0),
        QSize(kRegimeTextPlace.width() + textGain, std::max(kRegimeTextPlace.height() + gained.height(), 0)));
    Memo1->setGeometry(text);
    Memo1->setFont(PixelFont(kGothicFixed, text.width() >= kLargerRegimeTextWidth ? 13 : 11));
    ValidityWarning->setGeometry(QRect(kValidityWarningPlace.topLeft() + QPoint(0, gained.height()),
        QSize(kValidityWarningPlace.width() + gained.width(), kValidityWarningPlace.height())));
    if (!ValidityWarning->isHidden())
        ShowValidityWarning(); // elided anew to its width
}

void TForm1::BuildMenu()
{
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menu);
    auto item = [this](QMenu* parent, const char* name, const QString& caption) {
        QAction* action = parent->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    File1 = menu->addMenu(QStringLiteral("ファイル"));
    File1->setObjectName(QStringLiteral("File1"));
    Save1 = item(File1, "Save1", QStringLiteral("保存"));
    Open1 = item(File1, "Open1", QStringLiteral("開く"));
    // The platform's keys, shown beside the items.
    Save1->setShortcut(QKeySequence::Save);
    Open1->setShortcut(QKeySequence::Open);
    Exit1 = item(File1, "Exit1", QStringLiteral("終了"));
    N1 = menu->addMenu(QStringLiteral("オプション"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = item(N1, "N2", QStringLiteral("デフォルト値"));
    FermiDirac1 = item(N1, "FermiDirac1", QStringLiteral("フェルミ・ディラック統計"));
    FermiDirac1->setCheckable(true);
    MeasuredHosts1 = item(N1, "MeasuredHosts1", QStringLiteral("実測に基づく試料のモデル"));
    MeasuredHosts1->setCheckable(true);
    Help1 = menu->addMenu(QStringLiteral("ヘルプ"));
    Help1->setObjectName(QStringLiteral("Help1"));
    N3 = item(Help1, "N3", QStringLiteral("バージョン"));
    Tutorial1 = item(Help1, "Tutorial1", QStringLiteral("使い方"));

    auto fileDialog = [this](const char* name, QFileDialog::AcceptMode mode) {
        auto* dialog = new QFileDialog(this);
        dialog->setObjectName(QString::fromLatin1(name));
        dialog->setAcceptMode(mode);
        dialog->setNameFilter(QStringLiteral("np(*.n_p)"));
        dialog->setDefaultSuffix(QStringLiteral("n_p"));
        // Qt's own dialog everywhere, so that it behaves alike on every desktop.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return dialog;
    };
    SaveDialog1 = fileDialog("SaveDialog1", QFileDialog::AcceptSave);
    OpenDialog1 = fileDialog("OpenDialog1", QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
}

} // namespace mireval
