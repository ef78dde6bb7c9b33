#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QStringList>

namespace mireval {

// A group of radio buttons with one item index, reporting a change only when
// the user selects an item other than the selected one.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QStringList& items, QWidget* parent);
    int ItemIndex() const { return m_buttons.checkedId(); }
    void SetItemIndex(int index);

signals:
    void Click();

private:
    QButtonGroup m_buttons;
};

// An editable drop-down list in the manner of the window's selectors: the item
// index is that of the item picked, or of the item the typed text names; -1
// for any other text. Change() follows every pick and every edit of the text.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    TComboBox(const QString& prompt, const QStringList& items, QWidget* parent);
    int ItemIndex() const { return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive); }
    QString Text() const { return currentText(); }
    // Sets the text without a change report; the item index follows the text.
    void SetText(const QString& text);

signals:
    void Change();

private:
    bool m_quiet = false;
};

} // namespace mireval
