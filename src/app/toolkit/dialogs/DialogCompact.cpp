// The standard dialog layout: content in a scroller over a footer of actions.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/DialogFit.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int CompactSidePadding = 20;
constexpr int ActionHeight = 28;
constexpr int LeastActionWidth = 88;
constexpr int ActionSpacing = 8;
constexpr int CompactFooterHeight = 56;
constexpr int LeastDialogWidth = 360;
// A footer wider than this stacks its actions in a dialog of the stacked width.
constexpr int WidestRowFooter = 520;
constexpr int StackedDialogWidth = 440;
// 440 - 2 * 20 leaves 400 pixels for an action.
constexpr int StackedActionWidth = StackedDialogWidth - 2 * CompactSidePadding;
constexpr int StackedPadding = 16;
constexpr int StackedMarginY = 14;
// Each stacked action takes its height and one spacing; the margins add 14 above and below less one spacing.
constexpr int StackedRowHeight = ActionHeight + ActionSpacing;
// 2 * 14 - 8 = 20, added once per footer.
constexpr int StackedExtraHeight = 2 * StackedMarginY - ActionSpacing;

bool IsPrimary(const UButton* action) { return action->Descriptor().Role == "primary"; }

// Either sign is enough: an id ending in ".cancel" or the caption itself.
bool IsCancel(const UButton* action)
{
    return action->Descriptor().Id.ends_with(".cancel") || action->Ziver() == QStringLiteral("Отмена");
}

bool IsReport(const UButton* action) { return action->Descriptor().Id.ends_with(".report"); }

// Reads the actual widths, so the actions must have been given their fixed widths before. Two
// actions of 88 take 88 + 88 + 8 = 184; an empty row is handled apart because size() - 1 would
// wrap around.
int RowWidth(const std::vector<UButton*>& row)
{
    int width = 0;
    for (const UButton* action : row) {
        width += action->width();
    }
    return row.empty() ? 0 : width + ActionSpacing * static_cast<int>(row.size() - 1);
}

QHBoxLayout* Row(const std::vector<UButton*>& actions)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(ActionSpacing);
    for (UButton* action : actions) {
        row->addWidget(action);
    }
    return row;
}

struct Footer {
    QWidget* Panel = nullptr;
    int DialogWidth = 0;
    int Height = CompactFooterHeight;
};

// The footer of the actions, with the width the dialog needs for them and its content.
Footer MakeFooter(const std::string& id, const std::vector<UButton*>& actions, int contentWidth,
    const std::optional<std::vector<UButton*>>& leading)
{
    // Searched from the back, so the last of several primary actions counts.
    const auto primary = std::ranges::find_if(actions.rbegin(), actions.rend(), IsPrimary);
    UButton* const primaryAction = primary == actions.rend() ? nullptr : *primary;
    // A given leading list decides alone, even an empty one. Without it, one or two actions stay
    // on the right unless they are reports, and from three on everything but the primary and
    // cancel actions goes left. Save as primary, discard and cancel thus put discard on the left.
    const auto goesLeft = [&](UButton* action) {
        if (leading) {
            return std::ranges::find(*leading, action) != leading->end();
        }
        if (actions.size() <= 2 || action == primaryAction || IsCancel(action)) {
            return IsReport(action);
        }
        return true;
    };

    std::vector<UButton*> left;
    std::vector<UButton*> right;
    int widest = 0;
    for (UButton* action : actions) {
        // Every action is fitted before its width is read, as the widths below all build on this.
        Dialogs::FitAction(*action);
        widest = std::max(widest, action->width());
        (goesLeft(action) ? left : right).push_back(action);
    }
    // The actions on the right share the width of the widest one. This must come before RowWidth
    // measures them.
    if (right.size() > 1) {
        const auto wide = std::ranges::max(right, {}, &UButton::width)->width();
        std::ranges::for_each(right, [wide](UButton* action) { action->setFixedWidth(wide); });
    }
    // Moves the first cancel action to the far right and keeps the order of the others: cancel,
    // save becomes save, cancel.
    if (const auto cancel = std::ranges::find_if(right, IsCancel); cancel != right.end()) {
        std::rotate(cancel, cancel + 1, right.end());
    }

    const int footerWidth = 2 * CompactSidePadding + RowWidth(left) + RowWidth(right);
    const int gap = left.empty() ? 0 : id == "recovery-session" ? 8 : 24;
    // With content of 400 and two actions of 88 on the right, the candidates are 360, 440 and 224,
    // so the dialog is 440 wide.
    Footer footer {.Panel = new QWidget,
        .DialogWidth = std::max({LeastDialogWidth, contentWidth + 2 * CompactSidePadding, footerWidth + gap}),
        .Height = CompactFooterHeight};

    // The test is on the dialog's width, so wide content can cause stacking too: 490 + 40 = 530 is
    // over the limit, while exactly 520 keeps the row. A leading list always keeps the row.
    if (actions.size() > 1 && footer.DialogWidth > WidestRowFooter && !leading) {
        footer.DialogWidth = StackedDialogWidth;
        // From top to bottom: the primary action, the others in their given order, then the cancel
        // actions.
        std::vector<UButton*> stacked;
        if (primaryAction) {
            stacked.push_back(primaryAction);
        }
        std::ranges::copy_if(actions, std::back_inserter(stacked),
            [&](const UButton* action) { return action != primaryAction && !IsCancel(action); });
        std::ranges::copy_if(actions, std::back_inserter(stacked),
            [&](const UButton* action) { return action != primaryAction && IsCancel(action); });
        auto* stack = new QVBoxLayout(footer.Panel);
        stack->setSpacing(ActionSpacing);
        stack->setContentsMargins(CompactSidePadding, StackedMarginY, CompactSidePadding, StackedMarginY);
        for (UButton* action : stacked) {
            // Replaces the widths set above, so all stacked actions are equally wide. A widest
            // action of 150 gives 166, and none exceeds 400.
            action->setFixedWidth(std::min(StackedActionWidth, widest + StackedPadding));
            stack->addWidget(action, 0, Qt::AlignHCenter);
        }
        // Three actions need 36 * 3 + 20 = 128 pixels: three heights of 28, two gaps of 8 and two
        // margins of 14.
        footer.Height = StackedRowHeight * static_cast<int>(stacked.size()) + StackedExtraHeight;
        return footer;
    }

    auto* bar = new QHBoxLayout(footer.Panel);
    bar->setContentsMargins(CompactSidePadding, 0, CompactSidePadding, 0);
    bar->setSpacing(0);
    bar->addLayout(Row(left));
    // The stretch takes the spare width, which pushes the two rows to opposite edges.
    bar->addStretch(1);
    bar->addLayout(Row(right));
    return footer;
}

}

void Dialogs::FitAction(UButton& action)
{
    action.SetHeight(ActionHeight);
    action.CenterCaption = true;
    // The hint is read after the height and caption settings, so it can reflect them. A hint of
    // 100 gives 102, and one of 60 is raised to 88.
    action.setFixedWidth(std::max(LeastActionWidth, action.sizeHint().width() + 2));
}

// Fills the window with the scrolled content above the footer, then hands it to DialogFit. It
// installs the window's layout itself, so it must be called once per window, and on one that has
// no layout yet.
void Dialogs::Compact(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
    const std::string& title, QWidget* content, const std::vector<UButton*>& actions, int contentWidth,
    QWidget* focus, const std::optional<std::vector<UButton*>>& leading)
{
    // Lifts a minimum set earlier, which could keep the window larger than the width worked out
    // here.
    window.setMinimumSize(0, 0);
    window.setSizeGripEnabled(false);

    const Footer footer = MakeFooter(id, actions, contentWidth, leading);
    UPanel* footerPanel = context.Panel(id + ".footer", "Действия", footer.Panel, "productDialogBody");
    footerPanel->setFixedHeight(footer.Height);

    auto* scroller = new UScroll(context, id + ".content.scroll");
    scroller->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroller->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroller->SetContent(content);

    auto* dock = new QWidget;
    auto* dockLayout = StackLayout(dock);
    auto* contentBox = new QVBoxLayout;
    contentBox->setContentsMargins(CompactSidePadding, 20, CompactSidePadding, 10);
    contentBox->addWidget(scroller);
    // Only the content box has a stretch, so extra height goes to the scroller while the footer
    // keeps its fixed height.
    dockLayout->addLayout(contentBox, 1);
    dockLayout->addWidget(footerPanel);
    UPanel* root = context.Panel(id + ".root", title, dock, "productDialogBody");

    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);

    // A widget named by the caller wins. Otherwise the first action with its Primary flag set is
    // used, and without one focus stays null.
    if (!focus) {
        const auto primary = std::ranges::find_if(actions, [](const UButton* action) { return action->Primary; });
        focus = primary == actions.end() ? nullptr : *primary;
    }
    auto* fit = new DialogFit(window, owner,
        {.Content = content, .Scroller = scroller, .DialogWidth = footer.DialogWidth, .Focus = focus});
    // Runs last, when the window's layout already holds the scroller and the footer.
    fit->Fit();
}

}
