// Save and Open of parameter files, and the Help menu's dialogs.
#include "engine/BandModel.h"
#include "engine/NumberText.h"
#include "engine/TypedNumber.h"
#include "paramfile/ParamFileIo.h"
#include "sweep/DopingModeChoice.h"
#include "ui/ApplicationTitle.h"
#include "ui/Controls.h"
#include "ui/FileNameDialog.h"
#include "ui/MeasuredFit.h"
#include "ui/Messages.h"
#include "ui/PinnedRuns.h"
#include "ui/StartUp.h"
#include "ui/TAboutBox.h"
#include "ui/TForm1.h"
#include "ui/TPagesDlg.h"

#include <QFile>
#include <QMenu>
#include <qcustomplot.h>
#include <utility>

namespace mireval {

namespace {

std::filesystem::path localPath(const QString& name)
{
    return { QFile::encodeName(name).toStdString() };
}

} // namespace

std::optional<QString> TForm1::AskFileName(QFileDialog* dialog, QString& lastConfirmed)
{
    // The dialog offers the name confirmed last time, if any.
    std::optional<QString> chosen = ChooseFileName(dialog, lastConfirmed);
    if (chosen)
        lastConfirmed = *chosen;
    return chosen;
}

void TForm1::Save1Click(QObject*)
{
    // Writes what the last Run, Open or sample choice stored, not the edits'
    // texts. The old file is replaced only once the new one is complete.
    const std::optional<QString> name = AskFileName(SaveDialog1, m_lastSaveName);
    const SelectorTexts names { ComboBox1->Text().toStdString(), ComboBox2->Text().toStdString(),
        ComboBox3->Text().toStdString() };
    if (!name || !SaveParamFile(localPath(*name), StoredParams, names))
        m_messages.Warning(this, QStringLiteral("保存しませんでした。"), QStringLiteral("警告"));
}

void TForm1::Open1Click(QObject*)
{
    const std::optional<QString> name = AskFileName(OpenDialog1, m_lastOpenName);
    if (!name)
        return; // cancelled: nothing is read and nothing changes

    TCarrierParams loaded = StoredParams;
    const std::optional<ParamFileReadResult> read = LoadParamFile(localPath(*name), loaded);
    if (!read) {
        m_messages.Warning(this, QStringLiteral("ファイルが開けませんでした。"), QStringLiteral("警告"));
        return;
    }
    // A mode that hides one of the file's densities would run with a value
    // the user cannot see: the first mode that shows them all takes over.
    // It does so before anything of the file is stored or shown, so that
    // what a mode change sets (its default densities, the chosen sample's
    // values) gives way to the file's.
    if (const int mode = ModeShowingEveryDensity(DopingMode(), loaded); mode != DopingMode()) {
        RadioGroup1->SetItemIndex(mode);
        m_choices->ChooseDopingMode(mode);
        RadioGroup1Click(nullptr);
    }

    // Whatever could be read is loaded; the rest keeps its values. A file
    // holds no lattice mobility terms: those a fit gave were for the values
    // it replaces, and go as when another sample is chosen.
    StoredParams = loaded;
    m_fittedMobility = {};

    // Every edit shows its stored value exactly: densities as 1.0E+16 or
    // 1.234E+16, the rest as 45 or 0.067. The file's levels are set by hand.
    for (const InputField field : kInputFields)
        showExactValue(field, FieldOf(StoredParams, field));
    for (const InputField level : { InputField::dED, InputField::dEA, InputField::dED2, InputField::dEA2 })
        levelSource(level) = LevelSource::Hand;

    // The names as read, or empty where missing; no item selected.
    const std::array<TComboBox*, kParamFileNameCount> selectors { ComboBox1, ComboBox2, ComboBox3 };
    for (std::size_t i = 0; i < selectors.size(); ++i)
        selectors[i]->SetText(QString::fromStdString(read->names[i].value_or(std::string())));

    ComboBox2Change(nullptr);
    Button1Click(nullptr);
}

// ------------------------------------------------------------ measured data

void TForm1::connectMeasuredFit()
{
    MeasuredFit::WindowLink link;
    link.inputs = [this] { return boxInputs(); };
    link.dopingMode = [this] { return DopingMode(); };
    link.options = [this] { return chosenSweepOptions(); };
    link.applyFit = [this](const TCarrierParams& fitted) { HandleEvent([&] { applyFittedInputs(fitted); }); };
    link.applyHost = [this](const THostParams& fitted, std::optional<int> baseRow) {
        HandleEvent([&] { applyFittedHost(fitted, baseRow); });
    };
    link.holesLikely = [this] {
        const auto density = [this](const QLineEdit* edit) {
            return ConvertTypedNumber(edit->text().toStdString(), DecimalSeparator()).value_or(0);
        };
        return density(Edit3) + density(Edit17) > density(Edit1) + density(Edit15);
    };
    link.sample = [this]() -> std::optional<int> {
        const int sample = ComboBox1->ItemIndex();
        return sample >= 0 ? std::optional(sample) : std::nullopt;
    };
    link.mobility = [this] { return m_fittedMobility; };
    link.applyMobility = [this](const TMobilityInputs& fitted) { m_fittedMobility = fitted; };
    Measured = new MeasuredFit({ Chart1, Chart2, Chart6, Chart7 }, std::move(link), m_messages, this);
    // The kept runs' legends in their charts' order: n, p, EF, Eg, ρ, R_H.
    connect(Measured, &MeasuredFit::Shown, this, [this](std::array<QCPGraph*, MeasuredFit::kChartsOn> entries) {
        using M = MeasuredFit;
        Pins->SetExtraEntries(
            { entries[M::kOnN], entries[M::kOnP], nullptr, nullptr, entries[M::kOnResistivity], entries[M::kOnHall] });
    });
    File1->insertAction(Exit1, Measured->openMeasuredAction);
    File1->insertAction(Exit1, Measured->fitAction);
}

// The inputs as Run reads them, or none after saying which box does not convert.
std::optional<TCarrierParams> TForm1::boxInputs()
{
    TCarrierParams params;
    try {
        convertInputs(params);
    } catch (const EConvertError& error) {
        m_messages.Error(ErrorDialogText(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
    ApplyHostRow(ComboBox1->ItemIndex(), params.Host);
    return params;
}

// The fitted densities and levels go into their boxes; the last run stays as
// a kept curve, and a run with the fitted values draws over the data.
void TForm1::applyFittedInputs(const TCarrierParams& fitted)
{
    if (Pins->PinRun1->isEnabled())
        Pins->Pin();
    for (const InputField field : { InputField::ND, InputField::NA, InputField::ND2, InputField::NA2 })
        showExactValue(field, FieldOf(fitted, field));
    // The fitted levels win over the dopant selectors: a level the fit moved
    // leaves its selector at its prompt, and the run does not write over any.
    for (const InputField level : { InputField::dED, InputField::dEA, InputField::dED2, InputField::dEA2 }) {
        if (showExactValue(level, FieldOf(fitted, level)))
            setLevelByHand(level);
        levelSource(level) = LevelSource::Hand;
    }
    Button1Click(nullptr);
}

bool TForm1::showExactValue(InputField field, double value)
{
    const char separator = DecimalSeparator();
    const QString text = QString::fromStdString(
        IsDensityField(field) ? ExactDensityText(value, separator) : ExactDecimalText(value, separator));
    QLineEdit* edit = InputEdits()[InputIndex(field)];
    if (edit->text() == text)
        return false;
    edit->setText(text);
    edit->setCursorPosition(0); // a long value shows from its first digits
    return true;
}

void TForm1::N3Click(QObject*)
{
    if (AboutBox)
        AboutBox->exec();
}

void TForm1::Tutorial1Click(QObject*)
{
    if (PagesDlg)
        PagesDlg->exec();
}

} // namespace mireval
