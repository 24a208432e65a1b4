// The window's arrangement kept in editor-layout.json: read once while the window is built and
// saved after every change the user makes to it (appcore/shell/EditorLayoutModel), and the order
// of a side panel's sections read from and put back into the panel.
#include "mainwindow/TamselShell.h"

#include "core/services/TamselError.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"

#include <QBoxLayout>

#include <algorithm>
#include <filesystem>

namespace Tamsel {

// Puts the stored arrangement into the built sections and toolbar, then passes later changes to
// the same layout_ model. LoadLayout works on sections_ and toolbar_, so both must be filled
// first, and KeepLayout refuses changes until layout_ exists. OrderKeys reads a side's order from
// the widgets themselves, and RestoreOrder checks a stored order against it before moving
// anything.
void TamselShell::LoadLayout()
{
    layout_ = std::make_unique<EditorLayoutModel>((std::filesystem::path(profileFolder_) / "editor-layout.json").string());
    const std::optional<LayoutLoadFailure> failure = layout_->Load();
    for (const SectionFold& fold : layout_->Values().sections) {
        // A stored key with no matching section is skipped.
        if (const auto section = sections_.find(fold.key); section != sections_.end()) {
            section->second->SetExpanded(fold.open);
        }
    }
    RestoreOrder(layout_->Values().rightOrder, false);
    UpdateFoldAllCaption();
    toolbar_->RestoreOrder(layout_->Values().toolbar);
    UpdateColumns();
    if (failure) {
        // Shown once; the defaults are in force and the damaged file is set aside.
        Error(std::make_exception_ptr(InvalidDataError(failure->message)));
    }
}

// The change runs inside Run, so its exception ends in the error line; a returned string is a
// warning, shown without throwing.
void TamselShell::KeepLayout(const std::function<std::optional<std::string>(EditorLayoutModel&)>& change)
{
    Run([this, &change] {
        if (!layout_) {
            throw InvalidOperationError(std::string(LayoutFile::NotLoadedText));
        }
        if (const std::optional<std::string> warning = change(*layout_)) {
            ShowStatusError(QString::fromStdString(*warning));
        }
    });
    UpdateFoldAllCaption();
}

void TamselShell::KeepSectionOpen(const std::string& key, bool open)
{
    // The lambda holds key by reference, so it must run before this call returns.
    KeepLayout([&key, open](EditorLayoutModel& layout) { return layout.SetSectionOpen(key, open); });
}

std::vector<std::string> TamselShell::OrderKeys(bool left) const
{
    std::vector<std::pair<int, std::string>> placed;
    for (const auto& [key, section] : sections_) {
        if (key.starts_with("nested.") || key.starts_with("left") != left) {
            continue;
        }
        const QWidget* holder = section->Root()->parentWidget();
        const QLayout* stack = holder ? holder->layout() : nullptr;
        // indexOf gives -1 for a widget outside the layout; that counts as 0, as does a missing
        // layout. The stable sort leaves such ties in the order of sections_.
        placed.emplace_back(stack ? std::max(stack->indexOf(section->Root()), 0) : 0, key);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> keys;
    for (auto& [index, key] : placed) {
        keys.push_back(std::move(key));
    }
    return keys;
}

void TamselShell::RestoreOrder(const std::vector<std::string>& order, bool left)
{
    std::vector<std::string> stored = order;
    std::vector<std::string> current = OrderKeys(left);
    std::sort(stored.begin(), stored.end());
    std::sort(current.begin(), current.end());
    // Only an exact permutation of the present keys passes, which also keeps the at() lookups
    // below from throwing.
    if (order.empty() || std::adjacent_find(stored.begin(), stored.end()) != stored.end() || stored != current) {
        return;
    }
    QWidget* holder = sections_.at(order.front())->Root()->parentWidget();
    auto* stack = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr;
    if (!stack || std::any_of(order.begin(), order.end(),
                      [this, holder](const std::string& key) { return sections_.at(key)->Root()->parentWidget() != holder; })) {
        return;
    }
    // The sections take the places they held among the holder's other children, in the new order.
    std::vector<int> places;
    for (const std::string& key : order) {
        places.push_back(stack->indexOf(sections_.at(key)->Root()));
    }
    std::sort(places.begin(), places.end());
    for (const std::string& key : order) {
        stack->removeWidget(sections_.at(key)->Root());
    }
    // Ascending places make each insertion final. With H, A, B, X, C and the order C, A, B, the
    // places are 1, 2, 4; removal leaves H, X, and the insertions give H, C, A, X, B.
    for (std::size_t i = 0; i < order.size(); ++i) {
        stack->insertWidget(places[i], sections_.at(order[i])->Root());
    }
}

}
