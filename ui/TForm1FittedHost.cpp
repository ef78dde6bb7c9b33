// The host values a fit freed, into the window: the details boxes hold them
// and the sample selector lets go of its table row, so that Run and every
// point of the sweep take the boxes instead of the row.
#include "measured/CarrierFit.h"
#include "ui/Controls.h"
#include "ui/TForm1.h"

namespace mireval {

// Called before applyFittedInputs, which runs: by then the row no longer
// overrides the boxes (Button1Click and the sweep apply the row of the
// selector's item, and there is none).
void TForm1::applyFittedHost(const THostParams& fitted, std::optional<int> baseRow)
{
    // The runs keep the mobility model of the host row the fit started from.
    m_fittedMobility.baseHostRow = baseRow;
    TCarrierParams host;
    host.Host = fitted;
    for (const InputField field : kInputFields) {
        if (IsHostField(field))
            showExactValue(field, FieldOf(host, field));
    }
    if (!CheckBox1->isChecked())
        CheckBox1->setChecked(true);
    GroupBox4->show(); // CheckBox1Click would write the row's values back
    // "Ge(フィット)", no item selected: a text of its own, as a file's name.
    if (ComboBox1->ItemIndex() >= 0)
        ComboBox1->SetText(QString::fromStdString(FittedSampleName(ComboBox1->Text().toStdString())));
}

} // namespace mireval
