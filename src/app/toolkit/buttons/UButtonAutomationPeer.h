// What assistive technology sees of a self-drawn button: a push button, or a check box with its
// toggle state for a button drawn as a check box or switch.
#pragma once

#include <QAccessibleWidget>

namespace Tamsel {

class UButton;

// One peer for every button, made when the accessibility framework first asks. Qt keeps the first
// peer it is given and asks as early as the button's construction, before its owner says whether it
// is a check box, so the peer reads CheckBox and Switch whenever it is asked.
class UButtonAutomationPeer final : public QAccessibleWidget {
public:
    enum class ToggleState { Off, On, Indeterminate };

    explicit UButtonAutomationPeer(UButton& button);

    // Once per process, from the first button made.
    static void Install();
    // After a change of Selected or Mixed of a check box or switch, with the values before it: one
    // state-change notice when the toggle state differs.
    static void Notify(UButton& button, bool oldSelected, bool oldMixed);
    static ToggleState StateOf(bool selected, bool mixed);

    bool IsCheckBox() const;
    ToggleState Toggle() const;
    // Clicks the button, as a pointer click would.
    void DoToggle();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    UButton& Button() const;
};

}
