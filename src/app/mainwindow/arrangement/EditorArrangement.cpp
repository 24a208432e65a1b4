// The editor's grid built once, the sections registered, and the arrangement kept in
// editor-layout.json: read once while the window is built and saved after every change the user
// makes to it (appcore/shell/EditorLayoutModel), and the order of a side panel's sections read from
// and put back into the panel.
#include "mainwindow/arrangement/EditorArrangement.h"

#include "core/services/TamselError.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>

#include <algorithm>
#include <filesystem>

namespace Tamsel {

EditorArrangement::EditorArrangement(
    ShellServices& services, DensityManager& density, EditorToolbar& toolbar, ToolColumn& tools, Shell shell)
    : services_(services), density_(density), toolbar_(toolbar), tools_(tools), shell_(std::move(shell))
{
}

EditorArrangement::~EditorArrangement()
{
    // The handler subscribed in FollowWindow captures this, so it must not outlive the object.
    density_.Changed.Unsubscribe(densityToken_);
}

// The widget returned has no parent yet; the caller places it. The members set here are
// dereferenced by UpdateColumns and Arrange, so Build comes before Load.
QWidget* EditorArrangement::Build(QWidget& left, QWidget& workspace, QWidget& tools, QWidget& right)
{
    UiContext& context = services_.Context();
    leftRoot_ = &left;
    rightRoot_ = &right;
    auto* grid = new QWidget;
    grid_ = new GridLayout(grid);
    // Starting widths only: Load ends in UpdateColumns, which sets them from the model. The five
    // columns must keep this order, because PlacePanel puts the panels in columns 0 and 4 and lets
    // a drawer span all five.
    grid_->SetColumns("270,1,*,1,370");
    grid_->Add(&left, {0, 0});
    grid_->Add(context.Line("editor.left.divider", true), {0, 1});
    leftResize_ = new UResize(context, "editor.left.resize", 1);
    // The splitter shares the one-pixel column with the divider line.
    grid_->Add(leftResize_, {0, 1});

    auto* centre = new QWidget;
    centre_ = new GridLayout(centre);
    centre_->SetColumns("*,48");
    centre_->Add(&workspace, {0, 0});
    centre_->Add(&tools, {0, 1});
    grid_->Add(centre, {0, 2});

    rightResize_ = new UResize(context, "editor.right.resize", 1);
    grid_->Add(rightResize_, {0, 3});
    grid_->Add(&right, {0, 4});
    return grid;
}

void EditorArrangement::AddSection(const std::string& key, Section& section)
{
    // The pointer is not owned, and a key given again replaces the section before it. Sections
    // must be registered before Load, which applies the stored folds and order to those it finds
    // here.
    sections_[key] = &section;
}

void EditorArrangement::Load()
{
    // The model exists only from here on; Values() dereferences it without a check.
    model_ = std::make_unique<EditorLayoutModel>(
        (std::filesystem::path(services_.ProfileFolder()) / "editor-layout.json").string());
    // The failure is held until the arrangement has been applied, so the error line appears over
    // an editor already laid out.
    const std::optional<LayoutLoadFailure> failure = model_->Load();
    for (const SectionFold& fold : model_->Values().sections) {
        if (const auto section = sections_.find(fold.key); section != sections_.end()) {
            section->second->SetExpanded(fold.open);
        }
    }
    RestoreOrder(model_->Values().rightOrder, false);
    shell_.Kept();
    toolbar_.RestoreOrder(model_->Values().toolbar);
    // Before FollowWindow this sets the stored widths directly, without fitting them to the
    // window.
    UpdateColumns();
    if (failure) {
        // Shown once; the defaults are in force and the damaged file is set aside.
        services_.Error(std::make_exception_ptr(InvalidDataError(failure->message)));
    }
}

void EditorArrangement::Keep(const std::function<std::optional<std::string>(EditorLayoutModel&)>& change)
{
    // The change is captured by reference, and callers such as KeepSectionOpen capture their
    // arguments the same way, so Run has to be done with the lambda before Keep returns.
    services_.Run([this, &change] {
        if (!model_) {
            throw InvalidOperationError(std::string(LayoutFile::NotLoadedText));
        }
        if (const std::optional<std::string> warning = change(*model_)) {
            services_.ShowErrorLine(QString::fromStdString(*warning));
        }
    });
    shell_.Kept();
}

void EditorArrangement::KeepSectionOpen(const std::string& key, bool open)
{
    Keep([&key, open](EditorLayoutModel& layout) { return layout.SetSectionOpen(key, open); });
}

std::vector<std::string> EditorArrangement::OrderKeys(bool left) const
{
    std::vector<std::pair<int, std::string>> placed;
    for (const auto& [key, section] : sections_) {
        // The comparison keeps the "left" keys when left is true and the others when it is false;
        // "nested." keys belong to neither list.
        if (key.starts_with("nested.") || key.starts_with("left") != left) {
            continue;
        }
        const QWidget* holder = section->Root()->parentWidget();
        const QLayout* stack = holder ? holder->layout() : nullptr;
        // A section without a holder layout, or not found in it, counts as place 0. Equal places
        // keep the map's key order, since the sort is stable.
        placed.emplace_back(stack ? std::max(stack->indexOf(section->Root()), 0) : 0, key);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> keys;
    for (auto& [index, key] : placed) {
        keys.push_back(std::move(key));
    }
    return keys;
}

void EditorArrangement::RestoreOrder(const std::vector<std::string>& order, bool left)
{
    std::vector<std::string> stored = order;
    std::vector<std::string> current = OrderKeys(left);
    std::sort(stored.begin(), stored.end());
    std::sort(current.begin(), current.end());
    // Sorted copies are compared, so only the order may differ: "b, a" fits the sections a and b,
    // while "a, a" or a list with a key too few or too many is refused. Past this check every key
    // is in sections_, so the at() calls below find it.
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
    // Taking all of them out first and inserting by ascending place keeps each index valid: with
    // places 1 and 3, the child between them is back at 2 before the second insert.
    for (const std::string& key : order) {
        stack->removeWidget(sections_.at(key)->Root());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        stack->insertWidget(places[i], sections_.at(order[i])->Root());
    }
}

}
