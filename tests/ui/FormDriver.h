#pragma once

// Drives the main window's selectors and check boxes as a user does, for the
// window tests.
#include "ScriptedMessages.h"
#include "ui/Controls.h"
#include "ui/TForm1.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace mireval::testing {

// A fresh main window, shown on screen, its messages answered by a script.
struct ShownWindow {
    ScriptedMessages messages;
    TForm1 form { messages };

    ShownWindow() { form.show(); }
    bool exposed() { return QTest::qWaitForWindowExposed(&form); }
};

// Picks `item` from the selector's drop-down list with the mouse.
inline bool PickItem(TComboBox* combo, const QString& item)
{
    const int index = combo->findText(item);
    if (index < 0 || !combo->isEnabled())
        return false;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 5000))
        return false;
    const QRect place = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    return QTest::qWaitFor([&] { return !list->isVisible(); }, 5000) && combo->currentText() == item;
}

enum class Typing { Append, Replace };

// Types `keys` at the end of the selector's text, or over the whole of it.
inline void TypeIntoSelector(TComboBox* combo, const QString& keys, Typing typing = Typing::Append)
{
    combo->lineEdit()->setFocus();
    if (typing == Typing::Replace)
        combo->lineEdit()->selectAll();
    else
        combo->lineEdit()->end(false);
    QTest::keyClicks(combo->lineEdit(), keys);
}

// Selects a doping mode as a click on its radio button does.
inline void ClickMode(TForm1& form, int mode)
{
    form.RadioGroup1->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(mode))->click();
}

} // namespace mireval::testing
