// The toolbar row fitted to the window's width: the buttons that fit show, the rest wait behind
// "Ещё", whose panel lists them over the window.
#include "mainwindow/toolbar/EditorToolbar.h"

#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// The first buttons of the row (new, open, save) show however narrow the window.
constexpr int AlwaysShownToolbarButtons = 3;
// Separators show only in a window at least this wide.
constexpr int ToolbarSeparatorsFrom = 1000;
constexpr int ToolbarSeparatorRoom = 5;
// The right-hand group and its gap, while the group is not laid out yet.
constexpr int UnmeasuredToolbarGroup = 250;
// What the row keeps clear of besides the group: its own margins and the gap before the group.
constexpr int ToolbarRowMargins = 12;
constexpr int ToolbarGroupGap = 16;

const std::string OverflowId = "editor.toolbar.overflow";

// Runs the action whenever the watched widget changes size.
class ResizeWatch final : public QObject {
public:
    // The watched widget becomes the parent and so owns the watch, which needs no deletion of its
    // own.
    ResizeWatch(QWidget& watched, std::function<void()> resized) : QObject(&watched), resized_(std::move(resized))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            resized_();
        }
        // False passes the event on, so the widget still handles its own resize.
        return false;
    }

private:
    std::function<void()> resized_;
};

// The row's children in order, stretches left out.
std::vector<QWidget*> ToolbarRowItems(const QWidget& row)
{
    std::vector<QWidget*> items;
    const QLayout& layout = *row.layout();
    for (int i = 0; i < layout.count(); ++i) {
        if (QWidget* item = layout.itemAt(i)->widget()) {
            items.push_back(item);
        }
    }
    return items;
}

// "editor.toolbar.save" gives "save"; an id without a dot comes back whole.
std::string LastIdPart(const std::string& id)
{
    const std::size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(dot + 1);
}

}

// Call once, after Build: row_ and settings_ must exist, and a second call would add another
// button and another watch. Arrange does nothing until more_ is set here, and ShowOverflow needs
// windowGrid_.
void EditorToolbar::FitToWidth(GridLayout& windowGrid)
{
    windowGrid_ = &windowGrid;
    more_ = services_.Context().Button("editor.toolbar.more", QStringLiteral("Ещё"),
        [this] { services_.Run([this] { ShowOverflow(); }); }, "chevron-down", "icon", "", 32);
    more_->setFixedSize(32, 32);
    auto& row = static_cast<QBoxLayout&>(*row_->layout());
    // Right after the buttons, before the stretch that ends the row.
    const bool endsInStretch = row.count() > 0 && row.itemAt(row.count() - 1)->spacerItem() != nullptr;
    row.insertWidget(endsInStretch ? row.count() - 1 : row.count(), more_);
    // The settings group is watched because Arrange subtracts its width. Exceptions stop here,
    // since they must not pass through Qt's event delivery.
    new ResizeWatch(*settings_->parentWidget(), [this] {
        try {
            Arrange();
        } catch (...) {
            services_.Error(std::current_exception());
        }
    });
}

bool EditorToolbar::Compact() const
{
    return density_.WindowCompact(services_.Window()).value_or(false);
}

// Goes through the row once, adding up the width used. In an 800 wide window with a group of 250,
// available is 800 - 12 - 266 = 522. At size 32 and gap 4 the count starts at 36 and each button
// adds 36, so 13 buttons reach 504 and the 14th, needing 540, does not fit.
void EditorToolbar::Arrange()
{
    if (more_ == nullptr) {
        return;
    }
    const QWidget& group = *settings_->parentWidget();
    // Until the group has been given a size, its width() is only Qt's default, so the constant
    // stands in: 250 + 16 = 266.
    const int reserved = (group.testAttribute(Qt::WA_Resized) ? group.width() : UnmeasuredToolbarGroup) + ToolbarGroupGap;
    const int windowWidth = services_.Window().width();
    const int available = std::max(0, windowWidth - ToolbarRowMargins - reserved);
    const bool compact = Compact();
    const int size = density_.LargeHits() ? 40 : 32;
    const int gap = compact ? 2 : 4;
    row_->layout()->setSpacing(gap);
    const int step = size + gap;

    // Room for the overflow button is kept from the start.
    int used = step;
    int buttons = 0;
    bool overflowed = false;
    for (QWidget* item : ToolbarRowItems(*row_)) {
        if (item == more_) {
            continue;
        }
        auto* button = dynamic_cast<UButton*>(item);
        if (button == nullptr) {
            const bool shown = !overflowed && windowWidth >= ToolbarSeparatorsFrom;
            used += shown ? ToolbarSeparatorRoom : 0;
            item->setVisible(shown);
            continue;
        }
        // Skipped before `buttons` is raised, so a button the user hid does not use up one of the
        // three places that always show.
        if (userHidden_.contains(button->Descriptor().Id)) {
            button->hide();
            continue;
        }
        // Once one button fails to fit, overflowed stays set and hides the later buttons and
        // separators too, so the row is cut at one point.
        const bool shown = buttons < AlwaysShownToolbarButtons || (!overflowed && available >= used + size + gap);
        ++buttons;
        if (shown) {
            used += step;
        } else {
            overflowed = true;
        }
        button->setVisible(shown);
    }
    // Shown in a compact window even when everything fits, because ShowOverflow then also lists
    // buttons that are visible in the row.
    more_->setVisible(overflowed || compact);
    more_->setFixedSize(size, size);
}

void EditorToolbar::ShowOverflow()
{
    // The list is built anew at each opening, since the hidden buttons and their enabled states
    // may have changed. Deleting the old panel clears the QPointer.
    if (overflow_) {
        overflow_->hide();
        delete overflow_.data();
    }
    const bool compact = Compact();
    std::vector<UButton*> listed;
    for (QWidget* item : ToolbarRowItems(*row_)) {
        auto* button = dynamic_cast<UButton*>(item);
        if (button == nullptr || button == more_ || userHidden_.contains(button->Descriptor().Id)) {
            continue;
        }
        const std::string& id = button->Descriptor().Id;
        const bool kept = id == "editor.toolbar.new" || id == "editor.toolbar.open" || id == "editor.toolbar.save";
        // isHidden() reports the button's own state, whatever its parents show. The kept ones are
        // chosen by id, while Arrange keeps the first three by position, so a kept button that
        // does not fit is still listed.
        if (button->isHidden() || (compact && !kept)) {
            listed.push_back(button);
        }
    }

    auto* list = new QWidget;
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    for (UButton* button : listed) {
        const std::string& ownerId = button->Descriptor().Id;
        UButton* entry = services_.Context().Button(OverflowId + "." + LastIdPart(ownerId), button->Ziver(),
            [this, target = QPointer<UButton>(button)] {
                // Only hidden, not deleted: the entry being clicked lives inside this panel and
                // would be destroyed during its own click.
                overflow_->hide();
                if (target) {
                    target->click();
                }
            }, std::nullopt, "button", "", 32);
        entry->setEnabled(button->isEnabled());
        entry->Binding().SetStyleOwner(services_.Context().Styles(), ownerId);
        stack->addWidget(entry);
    }
    UButton* close = services_.Context().Button(OverflowId + ".close", QStringLiteral("Закрыть"), [this] { overflow_->hide(); });
    stack->addWidget(close);
    stack->addStretch(1);
    auto* scroll = new UScroll(services_.Context(), OverflowId + ".scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(list);
    UPanel* panel = services_.Context().Panel(OverflowId + ".root", "Ещё", scroll, "", QMargins(8, 8, 8, 8));
    // Window width less 16, held between 200 and 320: a window of 300 gives 284, one of 1000 gives
    // 320.
    panel->setFixedWidth(std::min(320, std::max(200, services_.Window().width() - 16)));
    panel->setMaximumHeight(std::max(120, services_.Window().height() - 100));
    windowGrid_->Add(panel, {},
        {.Margins = {0, 70, 8, 0}, .Horizontal = ChildAlignment::End, .Vertical = ChildAlignment::Start});
    overflow_ = panel;
    panel->show();
    panel->raise();
    close->setFocus(Qt::OtherFocusReason);
}

bool EditorToolbar::CloseOverflow()
{
    if (!overflow_ || !overflow_->isVisible()) {
        return false;
    }
    // A hidden panel stays for the next opening.
    overflow_->hide();
    return true;
}

}
