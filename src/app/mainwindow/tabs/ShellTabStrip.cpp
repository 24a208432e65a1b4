// The row of the editor's tabs: one button per tab with its name, the unsaved mark and a close
// button, rebuilt only when what it shows changed; dragging a tab along the row, its menu and
// renaming the label from it.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/TabNames.h"
#include "editor/DocumentSession.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabPointer.h"
#include "core/text/WhiteSpaceText.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/GridLayout.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

namespace Tamsel {
namespace {

// Every element id in the strip grows from this prefix: the tab's id follows it, then ".select",
// ".title", ".close" or ".menu". RefreshTabs also passes it to PruneDynamic, so the builders and
// the pruning must keep using the same one.
constexpr const char* TabItems = "editor.tabs.items.";
constexpr int TabHeight = 30;
constexpr int TabMaximumWidth = 380;
// One notch of the wheel scrolls the row by this much.
constexpr double TabScrollPerNotch = 40;

// 7.6 px a character and 46 for the margins and the close button, within 120 and 380.
int TabMinimumWidth(const QString& text)
{
    // A text of 5 characters gives 84 and is raised to 120, one of 20 gives 198, and one of 50
    // gives 426 and is cut to 380.
    return std::clamp(static_cast<int>(std::lround(7.6 * static_cast<double>(text.size()) + 46)), 120, TabMaximumWidth);
}

const char* Flag(bool on)
{
    return on ? "True" : "False";
}

}

// Must run before RefreshTabs meets its first tab: BuildTabButton wires each new button to the
// tabPointer_ made here, and RefreshTabs inserts into tabLayout_.
QWidget* TamselShell::BuildTabRow()
{
    tabRow_ = new QWidget;
    tabLayout_ = new QHBoxLayout(tabRow_);
    tabLayout_->setSpacing(4);
    tabLayout_->setContentsMargins(12, 4, 8, 4);
    // RefreshTabs inserts the buttons at 0, 1, 2 and so on, so this stretch stays behind them and
    // keeps them packed to the left.
    tabLayout_->addStretch(1);
    tabScroll_ = new UScroll(context_, "editor.tabs.scroll");
    tabScroll_->SetHorizontalPolicy(ScrollBarPolicy::Hidden);
    tabScroll_->SetVerticalPolicy(ScrollBarPolicy::Disabled);
    tabScroll_->SetTransparentBackground(true);
    tabScroll_->SetContent(tabRow_);
    // The wheel scrolls the row sideways, either of its deltas taken.
    RoutedInput::Add(context_, *tabScroll_, RoutedKind::Wheel, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            const auto& wheel = static_cast<const QWheelEvent&>(event);
            const int delta = wheel.angleDelta().x() != 0 ? wheel.angleDelta().x() : wheel.angleDelta().y();
            QScrollBar* bar = tabScroll_->horizontalScrollBar();
            // With no movement, or a row that fits whole, the event stays unhandled and can still
            // serve another listener.
            if (delta == 0 || bar->maximum() <= 0) {
                return;
            }
            // A delta of 120 moves the bar back by 40 and one of -30 moves it on by 10, so
            // fine-grained wheels scroll in proportion.
            bar->setValue(bar->value() - static_cast<int>(std::lround(delta / 120.0 * TabScrollPerNotch)));
            tabScroll_->verticalScrollBar()->setValue(0);
            routed.Handled = true;
        },
        HandledEvents::Heard);

    // The hooks hand over tab ids, not tabs, and look each one up when it fires, so an id whose
    // tab has closed since simply does nothing.
    tabPointer_ = std::make_unique<TabPointer>(context_, *tabRow_,
        TabPointer::Hooks {
            .Picking = [this] { return styles_.PickerRunning(); },
            .Dropped = [this](const std::string& tabId, double x) { DropTab(tabId, x); },
            .Clicked =
                [this](const std::string& tabId) {
                    if (const Workspace tab = TabOf(tabId)) {
                        // The lambda captures nothing and takes the shell and the tab as
                        // parameters, because a coroutine copies its parameters into its frame,
                        // while captures would die with the temporary lambda at the first
                        // suspension.
                        ExceptionFence::Guard(context_, this, [](TamselShell& shell, Workspace clicked) -> QCoro::Task<> {
                            co_await shell.SwitchWorkspace(std::move(clicked));
                        }(*this, tab));
                    }
                },
            .MenuAsked =
                [this](const std::string& tabId) {
                    if (const Workspace tab = TabOf(tabId)) {
                        ExceptionFence::Guard(context_, this, ShowTabMenu(tab));
                    }
                },
        });
    RoutedInput::Add(context_, *this, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            // Escape is taken only while a press is tracked; at other times it goes on to whatever
            // else listens for it.
            if (tabPointer_->Tracking() && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
                tabPointer_->Cancel();
                routed.Handled = true;
            }
        },
        HandledEvents::Heard);

    auto* root = context_.Panel("editor.tabs.root", "Вкладки", tabScroll_, "");
    // The button height of 30 plus the row's top and bottom margins of 4 each.
    root->setFixedHeight(38);
    return root;
}

// The titles and paths of all tabs are gathered, not just this tab's, as the shared naming
// function is given the whole list and the place of the tab to name. A change to one tab can
// therefore alter what another shows.
std::string TamselShell::TabName(const EditorWorkspace& tab) const
{
    std::vector<TabTitle> titles;
    std::size_t index = 0;
    for (std::size_t at = 0; at < tabs_.size(); ++at) {
        const auto& document = tabs_[at]->Session->CurrentShared();
        const auto& target = tabs_[at]->Session->Target();
        titles.push_back({document ? document->value("title", std::string()) : std::string(),
            target ? std::optional<std::string>(target->Path()) : std::nullopt});
        // Matched by address. A tab that is not in tabs_ leaves the index at 0, so callers should
        // pass one that is open.
        if (tabs_[at].get() == &tab) {
            index = at;
        }
    }
    // Qualified because the member of the same name would otherwise hide the free function.
    return titles.empty() ? std::string() : Tamsel::TabName(titles, index);
}

void TamselShell::RefreshTabs()
{
    // What the strip shows: every tab's title, file, unsaved mark and whether it is the active one.
    std::string signature;
    for (const Workspace& tab : tabs_) {
        const auto& document = tab->Session->CurrentShared();
        const auto& target = tab->Session->Target();
        // An unsaved, active tab without a file adds something like "id:Milk::True:True|". Tabs
        // are added in row order, so a move changes the signature as well as an edit does.
        signature += tab->Id + ":" + (document ? document->value("title", std::string()) : std::string()) + ":"
            + (target ? target->Path() : std::string()) + ":" + Flag(tab->Session->Dirty()) + ":" + Flag(tab == active_)
            + "|";
    }
    // No print screen exists yet.
    signature += Flag(false);
    // Callers can refresh freely: with nothing new to show, no widget is touched and the row does
    // not scroll.
    if (signature == tabSignature_) {
        return;
    }
    tabSignature_ = signature;

    // A closed tab's button goes later, as its own click may be what closed the tab.
    std::map<std::string, TabButton> kept;
    for (auto& [id, shown] : tabButtons_) {
        // An entry whose Button is null enters neither branch and is dropped, so the loop below
        // builds a new button if its tab is still open.
        if (TabOf(id) && shown.Button) {
            kept.emplace(id, shown);
        } else if (shown.Button) {
            // Hidden and taken out of the layout now, so the row closes up while the deletion
            // waits for the event loop.
            shown.Button->hide();
            tabLayout_->removeWidget(shown.Button);
            shown.Button->deleteLater();
        }
    }
    tabButtons_ = std::move(kept);
    std::vector<std::string> present;
    for (const Workspace& tab : tabs_) {
        present.push_back(TabItems + tab->Id);
    }
    styles_.PruneDynamic(TabItems, present);

    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        const Workspace& tab = tabs_[index];
        auto found = tabButtons_.find(tab->Id);
        if (found == tabButtons_.end()) {
            // Only a tab without a button gets a new one; the others keep theirs, with their
            // wiring, and are just updated and put in place.
            found = tabButtons_.emplace(tab->Id, BuildTabButton(tab)).first;
        }
        ShowTab(*tab, found->second);
        // Taking each button out and putting it back at its tab's index sorts the row without
        // rebuilding it. From A, B, C to C, A, B: C goes to 0, then A to 1 and B to 2, each behind
        // those already placed.
        tabLayout_->removeWidget(found->second.Button);
        tabLayout_->insertWidget(static_cast<int>(index), found->second.Button);
        // At once, not with the layout's queued show, so that the scroll below finds it shown.
        found->second.Button->show();
        if (tab == active_) {
            // Once the row has laid the buttons out.
            styles_.Dispatcher().Post(UiPriority::Loaded, context_, found->second.Button,
                [this, shown = QPointer<UButton>(found->second.Button)] {
                    // By the time this runs, the button may have been deleted or hidden by a
                    // close, and then there is nothing to scroll to.
                    if (shown && shown->parentWidget() == tabRow_ && shown->isVisible()) {
                        // The row takes its new width first, which the scroller follows.
                        QCoreApplication::sendPostedEvents(tabRow_, QEvent::LayoutRequest);
                        tabScroll_->ensureWidgetVisible(shown, 0, 0);
                    }
                });
        }
    }
}

// The button and title start without text; ShowTab fills them in right after and again at each
// later change.
TamselShell::TabButton TamselShell::BuildTabButton(const Workspace& tab)
{
    const std::string key = TabItems + tab->Id;
    // The commands live as long as the button, which can outlast its tab; a strong pointer here
    // would keep the closed tab and its session alive with it.
    const std::weak_ptr<EditorWorkspace> weak = tab;
    UButton* button = context_.Async(key + ".select", QString(), [this, weak]() -> QCoro::Task<> {
        // The keyboard's press of a tab; the pointer's goes through the tab pointer.
        if (const Workspace chosen = weak.lock()) {
            co_await SwitchWorkspace(chosen);
        }
    }, std::nullopt, "contentRow", "tab");
    button->ShowCaption = false;
    button->SetHeight(TabHeight);
    button->setFixedHeight(TabHeight);

    auto* content = new GridLayout(button);
    // The title takes what is left beside a gap of 3 and the close button's 16. ShowTab adds up
    // these columns and the margins of 9 and 5 again, so a change here must be made there too.
    content->SetColumns("*,3,16");
    content->setContentsMargins(9, 3, 5, 3);
    UZiver* title = context_.Ziver(key + ".title", QString(), "", std::nullopt, "rowCaption");
    // Lets a press on the text reach the button beneath, where the tab pointer listens.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->Add(title, {0, 0}, {.Vertical = ChildAlignment::Centre});
    // The ".close" ending is what OnCloseButton looks for; with another one, a press here would
    // start tracking the tab instead.
    UButton* close = context_.Async(key + ".close", QStringLiteral("Закрыть"), [this, weak]() -> QCoro::Task<> {
        // The tab is brought forward first, so a question about unsaved work is asked with its
        // label in the editor. If the switch is refused, the tab stays open.
        if (const Workspace closing = weak.lock(); closing && co_await SwitchWorkspace(closing)) {
            co_await CloseWorkspace(closing);
        }
    }, std::string("close"), "icon", "icon");
    close->SetHeight(16);
    close->setFixedSize(16, 16);
    close->IconSize = 8;
    content->Add(close, {0, 2}, {.Vertical = ChildAlignment::Centre});
    tabPointer_->Wire(*button, tab->Id);
    return {button, title};
}

void TamselShell::ShowTab(const EditorWorkspace& tab, const TabButton& shown)
{
    const QString name = QString::fromStdString(TabName(tab));
    // The mark is part of the text, so it counts towards the width bounds and appears in the
    // tooltip too.
    const QString text = tab.Session->Dirty() ? QStringLiteral("• ") + name : name;
    shown.Button->SetZiver(text);
    shown.Button->SetSelected(&tab == active_.get());
    shown.Title->SetText(text);
    const auto& target = tab.Session->Target();
    // A label without a file gets an empty tooltip, which also clears one set earlier.
    shown.Button->setToolTip(target ? text + u'\n' + QString::fromStdString(target->Path()) : QString());
    // As wide as its name needs, within the bounds its text's length sets.
    const int wanted = shown.Title->sizeHint().width() + 9 + 3 + 16 + 5;
    // For 20 characters the lower bound is 198: a title hint of 150 wants 183 and gets 198, one of
    // 230 gets 263, and one of 400 wants 433 and gets 380. TabMinimumWidth never exceeds the
    // maximum, which std::clamp requires.
    shown.Button->setFixedWidth(std::clamp(wanted, TabMinimumWidth(text), TabMaximumWidth));
}

// Null means the tab is gone; callers holding an id across time must check for it.
TamselShell::Workspace TamselShell::TabOf(const std::string& id) const
{
    const auto found = std::ranges::find(tabs_, id, &EditorWorkspace::Id);
    return found != tabs_.end() ? *found : nullptr;
}

// Here `x` is in the row's coordinates, the same as the buttons' geometry, so scrolling does not
// affect the comparison.
void TamselShell::DropTab(const std::string& tabId, double x)
{
    const Workspace tab = TabOf(tabId);
    if (!tab) {
        return;
    }
    // The button whose centre is nearest, the first of two as near.
    std::size_t nearest = 0;
    // Infinity lets the first tab that has a button become the nearest so far.
    double distance = std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        const auto shown = tabButtons_.find(tabs_[index]->Id);
        const UButton* button = shown != tabButtons_.end() ? shown->second.Button.data() : nullptr;
        if (button == nullptr) {
            continue;
        }
        // With three buttons 120 wide, a left margin of 12 and gaps of 4, the centres are 72, 196
        // and 320. A drop at 270 is 50 from the third, so the first tab moves by 2.
        const double centre = button->geometry().left() + button->width() / 2.0;
        if (std::abs(centre - x) < distance) {
            distance = std::abs(centre - x);
            nearest = index;
        }
    }
    const auto from = std::ranges::find(tabs_, tab) - tabs_.begin();
    // The dragged tab's own button is among the candidates, so a drop close to where it started
    // gives an offset of 0 and MoveTab leaves the row alone.
    MoveTab(tab, static_cast<int>(nearest) - static_cast<int>(from));
}

// The caller must pass its own pointer, as DropTab does: a reference into tabs_ would name another
// element once the erase has shifted the list.
void TamselShell::MoveTab(const Workspace& tab, int offset)
{
    const auto found = std::ranges::find(tabs_, tab);
    if (found == tabs_.end()) {
        return;
    }
    const auto from = found - tabs_.begin();
    // Offsets past either end stop there: in a row of three, 5 from index 1 leads to 2, and -5 to
    // 0.
    const auto to = std::clamp<std::ptrdiff_t>(from + offset, 0, static_cast<std::ptrdiff_t>(tabs_.size()) - 1);
    if (to == from) {
        return;
    }
    // The target index counts in the list without the tab. Moving A to 2 in A, B, C leaves B, C
    // and then gives B, C, A. The erase invalidates `found`, hence the positions taken beforehand.
    tabs_.erase(found);
    tabs_.insert(tabs_.begin() + to, tab);
    RefreshTabs();
    recovery_->Schedule();
}

// The tab is made active before its menu opens, since duplicating always copies the active label.
// It is taken by value so that it lives through the wait.
QCoro::Task<> TamselShell::ShowTabMenu(Workspace tab)
{
    const QPointer<TamselShell> alive(this);
    // The shell may be destroyed during the wait, so `alive` is checked before any member is read
    // again.
    if (!co_await SwitchWorkspace(tab) || !alive) {
        co_return;
    }
    // Looked up only after the switch, which may have refreshed the strip and replaced or dropped
    // the button.
    const auto shown = tabButtons_.find(tab->Id);
    UButton* button = shown != tabButtons_.end() ? shown->second.Button.data() : nullptr;
    if (button == nullptr) {
        co_return;
    }
    const std::weak_ptr<EditorWorkspace> weak = tab;
    std::vector<LocalMenuItem> items {
        {"rename", QStringLiteral("Переименовать"), [this, weak] {
             if (const Workspace renamed = weak.lock()) {
                 ExceptionFence::Guard(context_, this, RenameTab(renamed));
             }
         }},
        {"duplicate", QStringLiteral("Дублировать"), [this] { ExceptionFence::Guard(context_, this, DuplicateTab()); }},
        {"delete", QStringLiteral("Удалить"), [this, weak] {
             if (const Workspace closing = weak.lock()) {
                 ExceptionFence::Guard(context_, this, CloseWorkspace(closing));
             }
         }},
    };
    // The items act only on the tab they were shown for while it is still the active one.
    LocalMenu::Open(context_, *this, *button, TabItems + tab->Id + ".menu", std::move(items),
        [this, weak] {
            const Workspace menuTab = weak.lock();
            return menuTab && menuTab == active_ && std::ranges::find(tabs_, menuTab) != tabs_.end();
        },
        true);
}

QCoro::Task<> TamselShell::RenameTab(Workspace tab)
{
    const auto& document = tab->Session->CurrentShared();
    if (!document) {
        co_return;
    }
    const QPointer<TamselShell> alive(this);
    const std::optional<std::string> answer
        = co_await Dialogs::Input(context_, this, "tab-rename", "Название этикетки", document->value("title", std::string()));
    // The dialog leaves time to switch or close tabs. Edit works on the label the editor holds, so
    // without these checks the new title could land on a different one.
    if (!alive || !answer || tab != active_ || std::ranges::find(tabs_, tab) == tabs_.end()) {
        co_return;
    }
    const std::string title(WhiteSpaceText::Trim(*answer));
    // An answer of spaces alone trims to nothing and leaves the old title standing.
    if (title.empty()) {
        co_return;
    }
    // Goes through the editor rather than straight to the session, like other changes to the
    // active label.
    author_.Edit([&title](Orvane::Core::Json& edited) { edited["title"] = title; });
}

}
