/*
 * Shows the version, a manual check, the automatic check setting and a status line, and keeps them
 * in step with the service. Refresh redraws from the service's state and two values of its own,
 * busy_ and statusWord_, which CheckByHand sets around its wait. ShellUpdates runs Refresh through
 * its single hook, taken in the constructor and given back when the settings window closes or the
 * block is destroyed, whichever comes first. The owner, the service and the shell are held by
 * reference and must outlive the block.
 */
#include "updates/UpdatesSettingsBlock.h"

#include "appcore/host/start/Program.h"
#include "appcore/updates/ProgramUpdates.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "updates/ShellUpdates.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"

#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QPromise>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <optional>

namespace Tamsel {

namespace {

constexpr int UpdatesColumnWidth = 260;

// What the service's check answered; 1 (an offer) when its answer never came.
QCoro::Task<int> UpdatesCheckResult(UpdateService& service)
{
    // The callback is stored in a std::function, which needs a copyable callable; QPromise can
    // only be moved, so it is shared by pointer. The result is shared as well, so that the
    // callback never writes into a coroutine frame that is gone.
    auto promise = std::make_shared<QPromise<void>>();
    auto result = std::make_shared<int>(1);
    // The future is taken before the check starts, so an answer given inside Check() itself is not
    // missed: the wait then ends at once.
    QFuture<void> finished = promise->future();
    promise->start();
    service.Check([promise, result](int answer) {
        *result = answer;
        // The answer is stored before this, because finishing lets the waiting coroutine go on and
        // read it.
        promise->finish();
    });
    co_await finished;
    co_return *result;
}

}

UpdatesSettingsBlock::UpdatesSettingsBlock(
    UpdatesOwner& owner, UpdateService& service, QWidget& settingsWindow, ShellUpdates& shell)
    : owner_(owner)
    , service_(service)
    , shell_(shell)
    , settingsWindow_(&settingsWindow)
{
    UiContext& context = owner.Context();
    auto* panel = StackLayout(this);

    auto* heading = new DesignKit::TokenText(context, "Text", QStringLiteral("Обновления"), 13);
    heading->SetWeight(600);
    panel->addWidget(heading);
    panel->addSpacing(2);

    auto* version = new DesignKit::TokenText(
        context, "Text", QString::fromStdString("Ziver Quorin " + Program::DisplayVersion()), 13);
    version->setFixedWidth(UpdatesColumnWidth);
    AddRow(QStringLiteral("Версия"), version);

    auto* actions = new QWidget;
    actions->setFixedWidth(UpdatesColumnWidth);
    auto* actionStack = StackLayout(actions, {}, 6);
    check_ = context.Async("settings.updates.check", QStringLiteral("Проверить обновления"), [this] { return CheckByHand(); });
    open_ = context.Button("settings.updates.open", QStringLiteral("Обновить"), [this] { shell_.ShowUpdatePopover(); },
        std::nullopt, "button", "", 28);
    // Both buttons have the same size because Refresh shows exactly one of them, and the block
    // should not shift when they swap.
    for (UButton* button : {check_, open_}) {
        button->setFixedWidth(UpdatesColumnWidth);
        button->SetHeight(28);
        actionStack->addWidget(button);
    }
    statusLine_ = new QWidget;
    // The minimum height keeps room for one line, so a short status coming or going does not move
    // the setting below.
    statusLine_->setMinimumHeight(18);
    auto* statusRow = new QHBoxLayout(statusLine_);
    statusRow->setContentsMargins({});
    statusRow->setSpacing(6);
    actionStack->addWidget(statusLine_);
    AddRow({}, actions);

    autoCheck_ = WindowKit::Check(context, "settings.updates.auto",
        QStringLiteral("Автоматически проверять наличие обновлений"), service.AutoCheck(), [this] { StoreAutoCheck(); });
    panel->addSpacing(4);
    panel->addWidget(autoCheck_);

    settingsWindow.installEventFilter(this);
    // The callback holds a bare pointer to this block, so it must be removed before the block
    // dies; Unhook sees to that.
    shell_.SetRefreshHook([this] { Refresh(); });
    hooked_ = true;
    Refresh();
}

UpdatesSettingsBlock::~UpdatesSettingsBlock() { Unhook(); }

// The caption is also part of the label's element id: "Версия" gives
// "settings.updates.Версия.ziver", and the empty caption of the button row gives
// "settings.updates..ziver".
void UpdatesSettingsBlock::AddRow(const QString& label, QWidget* content)
{
    auto* row = new QWidget;
    row->setMinimumHeight(28);
    auto* grid = new GridLayout(row);
    grid->SetColumns("180,*");
    const std::string caption = label.toStdString();
    grid->Add(owner_.Context().Ziver("settings.updates." + caption + ".ziver", label, "secondary", std::nullopt, "caption"),
        {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(content, {0, 1}, {{}, ChildAlignment::End, ChildAlignment::Centre});
    layout()->addWidget(row);
}

QString UpdatesSettingsBlock::StatusText() const
{
    QStringList texts;
    // The kit's texts have no meta-object of their own to find them by.
    for (const QWidget* child : statusLine_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* text = dynamic_cast<const DesignKit::TokenText*>(child);
        // Texts that Refresh has replaced remain children until the event loop deletes them; they
        // are hidden, and skipping them keeps old wording out of the result.
        if (text && !text->isHidden()) {
            texts.append(text->Text());
        }
    }
    return texts.join(u'\n');
}

void UpdatesSettingsBlock::Refresh()
{
    UiContext& context = owner_.Context();
    const int state = service_.State();
    check_->setVisible(state == 0);
    check_->setEnabled(!busy_);
    open_->setVisible(state != 0);

    QLayout& line = *statusLine_->layout();
    // Taking an item out of the layout leaves its widget alive, so the two are disposed of
    // separately: the widget is hidden now and deleted later, the item deleted at once.
    while (QLayoutItem* item = line.takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const std::optional<UpdateRelease> offered = service_.Offered();
    DesignKit::TokenText* text = nullptr;
    // The first match wins: a running check hides everything else, and an offer outranks the
    // remembered result of an earlier check. If none applies, the line stays empty.
    if (busy_) {
        text = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("Проверка обновлений"), 12);
    } else if (state != 0 && offered) {
        text = new DesignKit::TokenText(
            context, "Text", QString::fromStdString("Доступна версия " + ProgramUpdates::Title(*offered)), 12);
    } else if (statusWord_ == "latest") {
        text = new DesignKit::TokenText(context, "OkText", QStringLiteral("Установлена последняя версия"), 12);
    } else if (statusWord_ == "offline") {
        line.addWidget(owner_.WarnMark());
        text = new DesignKit::TokenText(context, "WarnText",
            QString::fromStdString("Не удалось проверить обновления. " + service_.FailureText()), 12);
        text->SetWrapping(true);
        // Of the column's 260, 6 go to the spacing and 236 to the text, which leaves 18 for the
        // sign.
        text->setFixedWidth(236);
    }
    if (text) {
        text->setParent(statusLine_);
        line.addWidget(text);
    }
}

QCoro::Task<> UpdatesSettingsBlock::CheckByHand()
{
    // Beyond an offer there is nothing to look for, since a download, a ready update or a failure
    // is pending; the popover shows it instead.
    if (service_.State() > 1) {
        shell_.ShowUpdatePopover();
        co_return;
    }
    // Set before the wait so that Refresh disables the button and a second check cannot be started
    // from it.
    busy_ = true;
    statusWord_.clear();
    Refresh();
    // The settings window may be closed and the block deleted during the wait, so no member may be
    // touched afterwards until this pointer has been tested.
    const QPointer<UpdatesSettingsBlock> self(this);
    const int result = co_await UpdatesCheckResult(service_);
    if (!self) {
        co_return;
    }
    busy_ = false;
    // Answer 1 leaves the word empty, because Refresh words an offer from the service's own state.
    statusWord_ = result == 0 ? "latest" : result == 2 ? "offline" : "";
    Refresh();
}

void UpdatesSettingsBlock::StoreAutoCheck()
{
    try {
        service_.SetAutoCheck(autoCheck_->Selected());
    } catch (...) {
        // The mark shows what is stored, not what failed to be.
        autoCheck_->SetSelected(service_.AutoCheck());
        // Thrown on after the mark is put back, so that the caller still learns of the failure.
        throw;
    }
}

bool UpdatesSettingsBlock::eventFilter(QObject* watched, QEvent* event)
{
    // The close event only triggers the unhooking; it is passed on and the window handles it as
    // usual.
    if (watched == settingsWindow_ && event->type() == QEvent::Close) {
        Unhook();
    }
    return QWidget::eventFilter(watched, event);
}

void UpdatesSettingsBlock::Unhook()
{
    // The flag makes a second call harmless. A block unhooked at the window's close may be
    // destroyed later, when a newer block already holds the single hook, and must not clear that
    // one.
    if (hooked_) {
        shell_.SetRefreshHook({});
        hooked_ = false;
    }
}

}
