// The row of the editor's tabs: one button per tab with its name, the unsaved mark and a close
// button, rebuilt only when what it shows changed; dragging a tab along the row, its menu and
// renaming the label from it.
#include "mainwindow/tabs/TabRow.h"

#include "appcore/shell/TabNames.h"
#include "core/json/Json.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabPointer.h"
#include "core/text/WhiteSpaceText.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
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

// Keeps the widgets of the row in step with tabs_ and active_, from which buttons_ and signature_
// are derived. BuildStrip has to run before the first Refresh, since it makes the layout that
// buttons are inserted into and the pointer object they are wired to. Refresh then drops the
// buttons of closed tabs, builds missing ones and puts them in the order of tabs_. Input comes
// back as a tab id or a weak reference and is looked up again before use, as the tab may have
// closed meanwhile. A drag runs through Drop and Move back into Refresh; the menu switches to its
// tab first, because renaming and duplicating work on the active label.
constexpr const char* TabItems = "editor.tabs.items.";
constexpr int TabHeight = 30;
constexpr int TabMaximumWidth = 380;
// One notch of the wheel scrolls the row by this much.
constexpr double TabScrollPerNotch = 40;

// 7.6 px a character and 46 for the margins and the close button, within 120 and 380.
int TabMinimumWidth(const QString& text)
{
    // Nine characters give 114, raised to 120; ten give 122; from 44 on the cap of 380 holds. The
    // text passed by Show includes the unsaved mark and its space, so they count as two
    // characters.
    return std::clamp(static_cast<int>(std::lround(7.6 * static_cast<double>(text.size()) + 46)), 120, TabMaximumWidth);
}

const char* Flag(bool on)
{
    return on ? "True" : "False";
}

}

void TabRow::BuildStrip()
{
    UiContext& context = services_.Context();
    row_ = new QWidget;
    layout_ = new QHBoxLayout(row_);
    layout_->setSpacing(4);
    layout_->setContentsMargins(12, 4, 8, 4);
    // The stretch stays the last item: Refresh inserts buttons at their tab index, before it, so
    // the tabs gather at the left.
    layout_->addStretch(1);
    scroll_ = new UScroll(context, "editor.tabs.scroll");
    scroll_->SetHorizontalPolicy(ScrollBarPolicy::Hidden);
    scroll_->SetVerticalPolicy(ScrollBarPolicy::Disabled);
    scroll_->SetTransparentBackground(true);
    scroll_->SetContent(row_);
    // The wheel scrolls the row sideways, either of its deltas taken.
    RoutedInput::Add(context, *scroll_, RoutedKind::Wheel, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            const auto& wheel = static_cast<const QWheelEvent&>(event);
            // The sideways delta wins when there is one; an ordinary wheel gives only the vertical
            // one.
            const int delta = wheel.angleDelta().x() != 0 ? wheel.angleDelta().x() : wheel.angleDelta().y();
            QScrollBar* bar = scroll_->horizontalScrollBar();
            // Left unhandled when the whole row fits, so the event can still serve others.
            if (delta == 0 || bar->maximum() <= 0) {
                return;
            }
            // Qt reports 120 for one notch: -120 moves the row 40 px on to the right, and a fine
            // step of 15 moves it 5 px back to the left.
            bar->setValue(bar->value() - static_cast<int>(std::lround(delta / 120.0 * TabScrollPerNotch)));
            scroll_->verticalScrollBar()->setValue(0);
            routed.Handled = true;
        },
        HandledEvents::Heard);

    pointer_ = std::make_unique<TabPointer>(context, *row_,
        TabPointer::Hooks {
            .Picking = [this] { return services_.Context().Styles().PickerRunning(); },
            .Dropped = [this](const std::string& tabId, double x) { Drop(tabId, x); },
            .Clicked =
                [this](const std::string& tabId) {
                    // The hooks carry ids, not tabs, so a tab closed since the press is simply not
                    // found.
                    if (const Workspace tab = Of(tabId)) {
                        // The coroutine lambda captures nothing and takes the row and the tab as
                        // parameters: parameters live in the coroutine's frame, while captures
                        // would die with the temporary lambda at the first suspension. It also
                        // drops the bool that Switch returns.
                        ExceptionFence::Guard(services_.Context(), &services_.Window(),
                            [](TabRow& row, Workspace clicked) -> QCoro::Task<> { co_await row.Switch(std::move(clicked)); }(*this, tab));
                    }
                },
            .MenuAsked =
                [this](const std::string& tabId) {
                    if (const Workspace tab = Of(tabId)) {
                        ExceptionFence::Guard(services_.Context(), &services_.Window(), ShowMenu(tab));
                    }
                },
        });
    RoutedInput::Add(context, services_.Window(), RoutedKind::KeyDown, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent& routed) {
            // Escape is taken only while the pointer tracks a tab; otherwise the key goes on to
            // the rest of the window.
            if (pointer_->Tracking() && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
                pointer_->Cancel();
                routed.Handled = true;
            }
        },
        HandledEvents::Heard);

    root_ = context.Panel("editor.tabs.root", "Вкладки", scroll_, "");
    root_->setFixedHeight(38);
}

// Collects the title and path of all the tabs, because the name of one depends on which others
// share its title. The tab is found by address and must be in tabs_, as the index otherwise stays
// at the first tab.
std::string TabRow::Name(const EditorWorkspace& tab) const
{
    std::vector<TabTitle> titles;
    std::size_t index = 0;
    for (std::size_t at = 0; at < tabs_.size(); ++at) {
        const auto& document = tabs_[at]->Session->CurrentShared();
        const auto& target = tabs_[at]->Session->Target();
        titles.push_back({document ? document->value("title", std::string()) : std::string(),
            target ? std::optional<std::string>(target->Path()) : std::nullopt});
        if (tabs_[at].get() == &tab) {
            index = at;
        }
    }
    // With no tabs there is no valid index to pass on.
    return titles.empty() ? std::string() : TabName(titles, index);
}

// Call it after a change to the tabs, their order, the active tab, or a title, file or unsaved
// state; a call with nothing changed costs only the building of the signature.
void TabRow::Refresh()
{
    // What the strip shows: every tab's title, file, unsaved mark and whether it is the active one.
    std::string signature;
    // The parts are joined in the order of tabs_, so a move alone changes the signature too.
    for (const Workspace& tab : tabs_) {
        const auto& document = tab->Session->CurrentShared();
        const auto& target = tab->Session->Target();
        signature += tab->Id + ":" + (document ? document->value("title", std::string()) : std::string()) + ":"
            + (target ? target->Path() : std::string()) + ":" + Flag(tab->Session->Dirty()) + ":" + Flag(tab == active_)
            + "|";
    }
    // No print screen exists yet.
    signature += Flag(false);
    // An empty row still gives "False", which differs from the initial empty signature_, so the
    // first call always passes.
    if (signature == signature_) {
        return;
    }
    signature_ = signature;

    // A closed tab's button goes later, as its own click may be what closed the tab.
    std::map<std::string, Button> kept;
    // Select turns null when its widget has been deleted elsewhere; such an entry is dropped here
    // and rebuilt below if its tab is still open.
    for (auto& [id, shown] : buttons_) {
        if (Of(id) && shown.Select) {
            kept.emplace(id, shown);
        } else if (shown.Select) {
            // Hidden and taken out of the layout at once, since deleteLater waits for the event
            // loop and the old button would keep its place until then.
            shown.Select->hide();
            layout_->removeWidget(shown.Select);
            shown.Select->deleteLater();
        }
    }
    buttons_ = std::move(kept);
    std::vector<std::string> present;
    for (const Workspace& tab : tabs_) {
        present.push_back(TabItems + tab->Id);
    }
    UiContext& context = services_.Context();
    context.Styles().PruneDynamic(TabItems, present);

    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        const Workspace& tab = tabs_[index];
        auto found = buttons_.find(tab->Id);
        if (found == buttons_.end()) {
            found = buttons_.emplace(tab->Id, BuildButton(tab)).first;
        }
        // Run for kept buttons too: a title changed in one tab can change the name shown on
        // another.
        Show(*tab, found->second);
        // Each button is taken out and put back at its index, which sorts the row from the left.
        // With A, B, C on show and C moved first, step 0 gives C, A, B, and the later steps leave
        // that order.
        layout_->removeWidget(found->second.Select);
        layout_->insertWidget(static_cast<int>(index), found->second.Select);
        // At once, not with the layout's queued show, so that the scroll below finds it shown.
        found->second.Select->show();
        if (tab == active_) {
            // Once the row has laid the buttons out.
            context.Styles().Dispatcher().Post(UiPriority::Loaded, context, found->second.Select,
                [this, shown = QPointer<UButton>(found->second.Select)] {
                    // By the time this runs the button may be deleted, or hidden and awaiting
                    // deletion after its tab closed; then there is nothing to scroll to.
                    if (shown && shown->parentWidget() == row_ && shown->isVisible()) {
                        // The row takes its new width first, which the scroller follows.
                        QCoreApplication::sendPostedEvents(row_, QEvent::LayoutRequest);
                        scroll_->ensureWidgetVisible(shown, 0, 0);
                    }
                });
        }
    }
}

// Builds the button without a name, which Show fills in. Needs pointer_ from BuildStrip.
TabRow::Button TabRow::BuildButton(const Workspace& tab)
{
    UiContext& context = services_.Context();
    const std::string key = TabItems + tab->Id;
    // Weak, so a button waiting for its deletion does not keep a closed tab and its session alive.
    const std::weak_ptr<EditorWorkspace> weak = tab;
    UButton* button = context.Async(key + ".select", QString(), [this, weak]() -> QCoro::Task<> {
        // The keyboard's press of a tab; the pointer's goes through the tab pointer.
        if (const Workspace chosen = weak.lock()) {
            co_await Switch(chosen);
        }
    }, std::nullopt, "contentRow", "tab");
    button->ShowCaption = false;
    button->SetHeight(TabHeight);
    button->setFixedHeight(TabHeight);

    auto* content = new GridLayout(button);
    // The name takes the free width, then a gap of 3 and the close button's 16. Show adds up these
    // columns and the side margins 9 and 5, so change them together.
    content->SetColumns("*,3,16");
    content->setContentsMargins(9, 3, 5, 3);
    UZiver* title = context.Ziver(key + ".title", QString(), "", std::nullopt, "rowCaption");
    // Presses on the name fall through to the button, where clicks and drags are picked up.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->Add(title, {0, 0}, {.Vertical = ChildAlignment::Centre});
    UButton* close = context.Async(key + ".close", QStringLiteral("Закрыть"), [this, weak]() -> QCoro::Task<> {
        // A refused switch leaves the tab open. The locked pointer keeps the tab alive across both
        // awaits.
        if (const Workspace closing = weak.lock(); closing && co_await Switch(closing)) {
            co_await Close(closing);
        }
    }, std::string("close"), "icon", "icon");
    close->SetHeight(16);
    close->setFixedSize(16, 16);
    close->IconSize = 8;
    content->Add(close, {0, 2}, {.Vertical = ChildAlignment::Centre});
    pointer_->Wire(*button, tab->Id);
    return {button, title};
}

void TabRow::Show(const EditorWorkspace& tab, const Button& shown)
{
    const QString name = QString::fromStdString(Name(tab));
    const QString text = tab.Session->Dirty() ? QStringLiteral("• ") + name : name;
    shown.Select->SetZiver(text);
    shown.Select->SetSelected(&tab == active_.get());
    shown.Title->SetText(text);
    const auto& target = tab.Session->Target();
    // The path appears only for a tab bound to a file; otherwise the tooltip is cleared, which
    // also removes an earlier one.
    shown.Select->setToolTip(target ? text + u'\n' + QString::fromStdString(target->Path()) : QString());
    // As wide as its name needs, within the bounds its text's length sets.
    const int wanted = shown.Title->sizeHint().width() + 9 + 3 + 16 + 5;
    // A 20-character text whose title asks for 100 px wants 133, but its lower bound is 198, so
    // the button is 198 wide.
    shown.Select->setFixedWidth(std::clamp(wanted, TabMinimumWidth(text), TabMaximumWidth));
}

void TabRow::Drop(const std::string& tabId, double x)
{
    const Workspace tab = Of(tabId);
    if (!tab) {
        return;
    }
    // The button whose centre is nearest, the first of two as near.
    std::size_t nearest = 0;
    // Infinity lets the first button with a widget win, whatever its distance.
    double distance = std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        const auto shown = buttons_.find(tabs_[index]->Id);
        const UButton* button = shown != buttons_.end() ? shown->second.Select.data() : nullptr;
        if (button == nullptr) {
            continue;
        }
        // Centres are in the row's coordinates, as x is. Three 120 px tabs start at 12, 136 and
        // 260, with centres 72, 196 and 320; a release at 250 is 54 from the second and 70 from
        // the third, so the second place is chosen.
        const double centre = button->geometry().left() + button->width() / 2.0;
        if (std::abs(centre - x) < distance) {
            distance = std::abs(centre - x);
            nearest = index;
        }
    }
    const auto from = std::ranges::find(tabs_, tab) - tabs_.begin();
    // Move takes a distance, not a place: the third tab dropped on the second gives 1 - 2 = -1.
    Move(tab, static_cast<int>(nearest) - static_cast<int>(from));
}

// The tab must not be a reference into tabs_ itself, because erase shifts the elements before
// insert reads it; Drop passes its own copy.
void TabRow::Move(const Workspace& tab, int offset)
{
    const auto found = std::ranges::find(tabs_, tab);
    if (found == tabs_.end()) {
        return;
    }
    const auto from = found - tabs_.begin();
    // An offset past either end stops there: the last of three tabs moved by 5 stays at 2 and
    // nothing is refreshed or scheduled.
    const auto to = std::clamp<std::ptrdiff_t>(from + offset, 0, static_cast<std::ptrdiff_t>(tabs_.size()) - 1);
    if (to == from) {
        return;
    }
    tabs_.erase(found);
    // The target is the final index, so it needs no correction after the erase: A, B, C with A
    // moved by 2 becomes B, C, then B, C, A.
    tabs_.insert(tabs_.begin() + to, tab);
    Refresh();
    shell_.ScheduleRecovery();
}

QCoro::Task<> TabRow::ShowMenu(Workspace tab)
{
    // Copied into the coroutine's frame before the wait, so it can be tested afterwards without
    // touching a part that is gone.
    const std::weak_ptr<const bool> alive = alive_;
    if (!co_await Switch(tab) || alive.expired()) {
        co_return;
    }
    // Looked up only after the switch, during which the buttons may have been rebuilt.
    const auto shown = buttons_.find(tab->Id);
    UButton* button = shown != buttons_.end() ? shown->second.Select.data() : nullptr;
    if (button == nullptr) {
        co_return;
    }
    const std::weak_ptr<EditorWorkspace> weak = tab;
    std::vector<LocalMenuItem> items {
        {"rename", QStringLiteral("Переименовать"), [this, weak] {
             if (const Workspace renamed = weak.lock()) {
                 ExceptionFence::Guard(services_.Context(), &services_.Window(), Rename(renamed));
             }
         }},
        {"duplicate", QStringLiteral("Дублировать"),
            [this] { ExceptionFence::Guard(services_.Context(), &services_.Window(), Duplicate()); }},
        {"delete", QStringLiteral("Удалить"), [this, weak] {
             if (const Workspace closing = weak.lock()) {
                 ExceptionFence::Guard(services_.Context(), &services_.Window(), Close(closing));
             }
         }},
    };
    // The items act only on the tab they were shown for while it is still the active one.
    LocalMenu::Open(services_.Context(), services_.Window(), *button, TabItems + tab->Id + ".menu", std::move(items),
        [this, weak] {
            // The lock alone is not enough: a closed tab may still be held by a running task, so
            // its place in tabs_ is checked as well.
            const Workspace menuTab = weak.lock();
            return menuTab && menuTab == active_ && std::ranges::find(tabs_, menuTab) != tabs_.end();
        },
        true);
}

QCoro::Task<> TabRow::Rename(Workspace tab)
{
    const auto& document = tab->Session->CurrentShared();
    if (!document) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    QWidget& window = services_.Window();
    const std::optional<std::string> answer = co_await Dialogs::Input(
        services_.Context(), &window, "tab-rename", "Название этикетки", document->value("title", std::string()));
    // The dialog may outlast the part, the tab or its being active. The alive test comes first,
    // since the later ones read members; a cancelled dialog gives no answer.
    if (alive.expired() || !answer || tab != active_ || std::ranges::find(tabs_, tab) == tabs_.end()) {
        co_return;
    }
    const std::string title(WhiteSpaceText::Trim(*answer));
    // A title of nothing but white space leaves the old one in place.
    if (title.empty()) {
        co_return;
    }
    // The edit names no tab and goes to the label in the editor, which is why the tab had to be
    // still active above.
    services_.Author().Edit([&title](Orvane::Core::Json& edited) { edited["title"] = title; });
}

}
