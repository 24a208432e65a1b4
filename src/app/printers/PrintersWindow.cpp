// The printers window's frame: its layout, opening and closing, the tabs, and leaving the form.
#include "printers/PrintersWindow.h"

#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "printers/PrinterSettingsForm.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/context/UiContext.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <utility>

namespace Tamsel {
namespace {

// Lays out the printers window and guards the ways out of an edited form. The object becomes a
// child of the dialog it builds and filters that dialog's events: showing refreshes the list, and
// closing is held back while the form has changes. Closing, refreshing and choosing another
// printer go through LeaveForm, which asks and may save. asking_ stops a second question while one
// is open, and closingAllowed_ lets the repeated close pass. The window can vanish while a
// question waits, so the coroutines check a QPointer before using members again.
constexpr int ListWidth = 280;
constexpr int PrintersFooterHeight = 56;

// LeaveForm compares these identifiers: "save" and "discard" have their own meaning, and any other
// answer means staying.
std::vector<DialogAnswer> UnsavedAnswers()
{
    return {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}};
}

UButton* FooterButton(UButton* button)
{
    button->setMinimumWidth(88);
    return button;
}

}

// A transport passed in is used as it is; a null one is replaced by the one ZiverPrinterTransports
// creates. window_ is a plain pointer that stays usable after Release has handed the ownership
// away.
PrintersWindow::PrintersWindow(
    UiContext& context, PrinterSettingsStore store, PrintJournal journal, std::shared_ptr<ZiverPrinterTransport> transport)
    : context_(context)
    , store_(std::move(store))
    , journal_(std::move(journal))
    , dispatcher_(std::make_shared<ZiverPrintDispatcher>(
          transport ? std::move(transport) : ZiverPrinterTransports::Create(), journal_))
    , owned_(Dialogs::Create(context, "printers", "Принтеры", 920, 640))
    , window_(owned_.get())
{
    // The window now owns this object and deletes it with itself. Of also depends on this, as it
    // searches the window's children.
    setParent(window_);
    window_->setMinimumSize(860, 520);
    window_->installEventFilter(this);

    auto* content = new QWidget;
    QVBoxLayout* whole = StackLayout(content);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* list = new QWidget;
    rows_ = StackLayout(list);
    auto* listScroll = new UScroll(context_, "printers.list.scroll");
    listScroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    listScroll->SetContent(list);
    listScroll->setFixedWidth(ListWidth);
    columns->addWidget(listScroll);
    columns->addWidget(DesignKit::Divider(context_, true));
    auto* detail = new QWidget;
    detail_ = StackLayout(detail);
    columns->addWidget(detail, 1);
    whole->addLayout(columns, 1);

    whole->addWidget(DesignKit::Divider(context_, false));
    auto* footer = new QWidget;
    footer->setFixedHeight(PrintersFooterHeight);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(8);
    UButton* refresh = context_.Async("printers.refresh", "Обновить список", [this]() -> QCoro::Task<> {
        QPointer<PrintersWindow> alive(this);
        // The right side is evaluated only after the question is answered, so alive tells whether
        // the window survived it.
        if (co_await LeaveForm() && alive) {
            co_await Refresh();
        }
    }, "refresh-dual");
    refresh->BaseHeight = 28;
    line->addWidget(FooterButton(refresh));
    line->addStretch(1);
    status_ = context_.Ziver("printers.status", {}, "", std::nullopt, "caption");
    status_->setMinimumWidth(120);
    line->addWidget(status_, 2);
    test_ = FooterButton(context_.Async("printers.detail.test", "Пробная этикетка", [this] { return TestLabel(); }));
    test_->BaseHeight = 28;
    line->addWidget(test_);
    save_ = FooterButton(
        context_.Async("printers.detail.save", "Сохранить", [this] { return SaveAndClose(); }, std::nullopt, "primary"));
    save_->BaseHeight = 28;
    line->addWidget(save_);
    whole->addWidget(footer);

    auto* root = context_.Panel("printers.root", "Принтеры", content, "body");
    StackLayout(window_)->addWidget(root);
    // Must come after both buttons exist. They stay disabled until something reports that saving
    // and testing are possible.
    SetActionsEnabled(false);
}

// Works once: afterwards owned_ is empty and a second call returns null.
std::unique_ptr<DialogWindow> PrintersWindow::Release() { return std::move(owned_); }

// Looks only at direct children and returns null for a window that is not a printers window.
PrintersWindow* PrintersWindow::Of(const QWidget& window)
{
    for (QObject* child : window.children()) {
        if (auto* printers = dynamic_cast<PrintersWindow*>(child)) {
            return printers;
        }
    }
    return nullptr;
}

QCoro::Task<> PrintersWindow::Open(PrintersWindow* printers, QWidget* owner)
{
    co_await AdditionalWindows::OpenAdditionalDialog(printers->Release(), owner);
}

// Returning true consumes the event and false lets the window handle it as usual. The show event
// is passed on, with the refresh started beside it.
bool PrintersWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_) {
        return false;
    }
    if (event->type() == QEvent::Show) {
        ExceptionFence::Guard(context_, window_, Refresh());
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape closes as the title bar's button does, through the unsaved-changes question.
        window_->close();
        return true;
    } else if (event->type() == QEvent::Close) {
        if (closingAllowed_ || !form_ || !form_->HasChanges()) {
            return false;
        }
        // Ignoring the event tells Qt the close is refused, and returning true keeps the dialog's
        // own handler from accepting it. The question then runs on its own and closes the window
        // later if the user agrees.
        event->ignore();
        if (!asking_) {
            ExceptionFence::Guard(context_, window_, AskToClose());
        }
        return true;
    }
    return false;
}

QCoro::Task<> PrintersWindow::AskToClose()
{
    QPointer<PrintersWindow> alive(this);
    asking_ = true;
    const bool leave = co_await LeaveForm();
    if (!alive) {
        co_return;
    }
    asking_ = false;
    if (leave) {
        // Set before close, because after "discard" the form still has changes and the filter
        // would ask again.
        closingAllowed_ = true;
        window_->close();
    }
}

// Answers whether the window may be closed, without closing it. A window that is hidden, or
// destroyed while the question was open, counts as free to go; one already showing a question does
// not.
QCoro::Task<bool> PrintersWindow::BeforeClose()
{
    if (closingAllowed_ || !window_->isVisible()) {
        co_return true;
    }
    if (asking_) {
        co_return false;
    }
    QPointer<PrintersWindow> alive(this);
    asking_ = true;
    const bool leave = co_await LeaveForm();
    if (!alive) {
        co_return true;
    }
    asking_ = false;
    // A yes is remembered, so the close that follows raises no second question.
    closingAllowed_ = leave;
    co_return leave;
}

// True means the form may be dropped: it had no changes, they were discarded, or they were saved.
// A failed check, a store error or a cancel gives false and keeps the user on the form.
QCoro::Task<bool> PrintersWindow::LeaveForm()
{
    if (!form_ || !form_->HasChanges()) {
        co_return true;
    }
    QPointer<PrintersWindow> alive(this);
    std::string id = "printers.unsaved";
    std::string title = "Настройки принтера";
    std::string question = "Сохранить настройки принтера?";
    const std::string answer = co_await Dialogs::Choice(context_, window_, id, title, question, UnsavedAnswers());
    if (!alive || answer == "discard") {
        co_return answer == "discard";
    }
    // The form is tested again because it may have been removed while the question was open.
    if (answer != "save" || !form_) {
        co_return false;
    }
    // co_await is not allowed inside a catch handler, so the exception is kept and shown after it.
    std::exception_ptr failure;
    try {
        const bool stored = (co_await form_->Save()).has_value();
        co_return stored;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) {
        co_await Dialogs::Error(context_, window_, failure);
    }
    co_return false;
}

// The queue is taken by value because the coroutine may suspend and outlive the caller's string.
QCoro::Task<> PrintersWindow::SelectAfterAsking(std::string queue)
{
    if (selection_ == queue) {
        co_return;
    }
    QPointer<PrintersWindow> alive(this);
    if (co_await LeaveForm() && alive) {
        Select(queue);
    }
}

void PrintersWindow::Select(const std::optional<std::string>& queue)
{
    selection_ = queue;
    FillRows();
    FillDetail();
}

void PrintersWindow::ShowJournal(bool journal)
{
    if (journalPage_ == journal) {
        return;
    }
    journalPage_ = journal;
    FillDetail();
}

void PrintersWindow::SetStatus(const std::string& text, const std::optional<std::string>& detail)
{
    status_->SetText(QString::fromStdString(text));
    // Without a detail the tooltip is cleared, so an earlier message's detail does not stay on a
    // new text.
    status_->setToolTip(QString::fromStdString(detail.value_or("")));
}

void PrintersWindow::SetActionsEnabled(bool enabled)
{
    save_->setEnabled(enabled);
    test_->setEnabled(enabled);
}

}
