// Keeps the interface texts of one context's controls in the current interface language.
#include "toolkit/context/PresentationLocalization.h"

#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace Tamsel {
namespace {

// Every binder made so far; a gone one stays as a null pointer until the next RefreshAll.
std::vector<QPointer<PresentationLocalization>>& Binders()
{
    static std::vector<QPointer<PresentationLocalization>> binders;
    return binders;
}

// The text a control shows of its bindable kind; none for other controls.
std::optional<QString> ShownText(const QObject& control)
{
    if (const auto* button = dynamic_cast<const UButton*>(&control)) {
        return button->Ziver();
    }
    if (const auto* label = dynamic_cast<const UZiver*>(&control)) {
        return label->Text();
    }
    if (const auto* field = dynamic_cast<const UField*>(&control)) {
        return field->accessibleName();
    }
    return std::nullopt;
}

void Show(QObject& control, const QString& text)
{
    if (auto* button = dynamic_cast<UButton*>(&control)) {
        // Sets the accessible name too and repaints.
        button->SetZiver(text);
    } else if (auto* label = dynamic_cast<UZiver*>(&control)) {
        label->SetText(text);
    } else if (auto* field = dynamic_cast<UField*>(&control)) {
        field->setAccessibleName(text);
    }
}

}

PresentationLocalization::PresentationLocalization(UiContext& owner)
    : Translation(UiLanguage::Text)
    , owner_(owner)
{
    Binders().emplace_back(this);
}

void PresentationLocalization::Bind(QObject& control, const QString& text, bool literal)
{
    if (literal) {
        Unbind(control);
        return;
    }
    const auto existing = table_.find(&control);
    if (existing != table_.end()) {
        existing->second.key = text;
        existing->second.shown = text;
    } else {
        // The entry leaves with its control, so a new control at the same address starts unbound.
        const QObject* key = &control;
        table_.emplace(key,
            Entry {text, text,
                QObject::connect(&control, &QObject::destroyed, this, [this, key] { table_.erase(key); })});
    }
    Apply(control);
}

void PresentationLocalization::Apply(QObject& control)
{
    const auto found = table_.find(&control);
    if (found == table_.end()) {
        return;
    }
    if (ShownText(control) != found->second.shown) {
        return;
    }
    const QString translated = QString::fromStdString(Translation(found->second.key.toStdString()));
    found->second.shown = translated;
    Show(control, translated);
}

void PresentationLocalization::Refresh()
{
    for (QWidget* window : owner_.Windows()) {
        QList<QPointer<QWidget>> tree {window};
        for (QWidget* child : window->findChildren<QWidget*>()) {
            tree.append(child);
        }
        for (const QPointer<QWidget>& control : tree) {
            if (control) {
                Apply(*control);
            }
        }
    }
}

void PresentationLocalization::RefreshAll()
{
    auto& binders = Binders();
    // Backwards, so that removing a gone binder leaves the ones still to visit where they are.
    for (std::size_t index = binders.size(); index-- > 0;) {
        if (binders[index]) {
            binders[index]->Refresh();
        } else {
            binders.erase(binders.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

void PresentationLocalization::Unbind(QObject& control)
{
    const auto found = table_.find(&control);
    if (found != table_.end()) {
        QObject::disconnect(found->second.gone);
        table_.erase(found);
    }
}

}
