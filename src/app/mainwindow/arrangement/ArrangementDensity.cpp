// The density popup with its reset of the whole arrangement.
#include "mainwindow/arrangement/EditorArrangement.h"

#include "mainwindow/ShellServices.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/pickers/ChoicePicker.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// Not coroutines themselves: the options' texts are made before the dialogs' tasks start.
QCoro::Task<std::optional<std::string>> PickDensity(UiContext& context, QWidget* owner, bool largeHits)
{
    // The "large" entry names what choosing it would do, so its text flips with largeHits while
    // its key stays the same. RunDensity compares the keys and never the texts.
    return ChoicePicker::PickValue(context, owner, "density", "Плотность интерфейса",
        {{"auto", "Автоматически"}, {"ordinary", "Обычная"}, {"compact", "Компактная"},
            {"large", largeHits ? "Обычные области нажатия" : "Крупные области нажатия"},
            {"reset", "Сбросить расположение"}});
}

QCoro::Task<bool> ConfirmLayoutReset(UiContext& context, QWidget* owner)
{
    return Dialogs::Confirm(context, owner, "reset-layout", "Сбросить расположение панелей?", "Вернуть", false, "Панели");
}

// Gives nullopt for "large" and "reset", which are no policies; RunDensity handles both before it
// asks here.
std::optional<DensityPolicy> PolicyChosen(const std::string& choice)
{
    if (choice == "auto") {
        return DensityPolicy::Auto;
    }
    if (choice == "ordinary") {
        return DensityPolicy::Ordinary;
    }
    if (choice == "compact") {
        return DensityPolicy::Compact;
    }
    return std::nullopt;
}

// The sections named in the order take, in that order, the places they hold in their panel; a
// section that is not built, or one held elsewhere, keeps its place.
void ApplySectionOrder(const std::map<std::string, Section*>& sections, const std::vector<std::string>& order)
{
    std::vector<QWidget*> roots;
    for (const std::string& key : order) {
        if (const auto section = sections.find(key); section != sections.end()) {
            roots.push_back(section->second->Root());
        }
    }
    QWidget* holder = roots.empty() ? nullptr : roots.front()->parentWidget();
    auto* stack = holder ? dynamic_cast<QBoxLayout*>(holder->layout()) : nullptr;
    // Everything is checked before the first widget is taken out, so a refusal leaves the panel as
    // it was. An empty list of roots ends here too, through the null holder.
    if (stack == nullptr
        || std::ranges::any_of(roots, [holder](const QWidget* root) { return root->parentWidget() != holder; })) {
        return;
    }
    std::vector<int> places;
    for (QWidget* root : roots) {
        places.push_back(stack->indexOf(root));
    }
    // The sorted places belong to the group of sections, not to single ones. With the children A,
    // x, B, C and the order C, A, B the places are 0, 2, 3 and the result is C, x, A, B.
    std::ranges::sort(places);
    // All the roots leave before any returns: inserting from the lowest place up then finds each
    // index already valid, and the other children end where they stood.
    for (QWidget* root : roots) {
        stack->removeWidget(root);
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        stack->insertWidget(places[i], roots[i]);
    }
}

}

QCoro::Task<> EditorArrangement::RunDensity()
{
    // A draft that is not resolved ends the command before the popup is shown.
    if (!co_await services_.ResolveInspectorDraft()) {
        co_return;
    }
    const std::optional<std::string> choice = co_await PickDensity(services_.Context(), &services_.Window(), density_.LargeHits());
    if (!choice) {
        co_return;
    }
    if (*choice == "reset") {
        if (co_await ConfirmLayoutReset(services_.Context(), &services_.Window())) {
            ResetArrangement();
        }
    } else if (*choice == "large") {
        // Flips the hit areas alone; the policy in force is passed back unchanged.
        density_.Set(density_.Policy(), !density_.LargeHits());
    } else if (const std::optional<DensityPolicy> policy = PolicyChosen(*choice)) {
        density_.Set(*policy);
    }
}

void EditorArrangement::ResetArrangement()
{
    Keep([](EditorLayoutModel& layout) { return layout.Reset(); });
    // Keep changes only the model, so the folds and the section order are carried over to the
    // widgets here.
    for (const SectionFold& fold : model_->Values().sections) {
        if (const auto section = sections_.find(fold.key); section != sections_.end()) {
            section->second->SetExpanded(fold.open);
        }
    }
    ApplySectionOrder(sections_, model_->Values().rightOrder);
    Arrange();
    // Evaluates the window again, and its notification arranges the editor and the toolbar.
    density_.Set(DensityPolicy::Auto, false);
}

}
