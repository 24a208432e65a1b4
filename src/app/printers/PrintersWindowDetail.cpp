// The printers window's contents: the printer rows, the detail pane of the selected printer with
// its header, tabs and pages, and its link display.
#include "printers/PrintersWindow.h"

#include "core/json/ValueRules.h"
#include "print/profiles/KnownPrinterModels.h"
#include "printers/PrinterJournalPage.h"
#include "printers/PrinterSettingsForm.h"
#include "printers/PrinterStatusText.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

using Orvane::Print::PrinterDescription;
using Orvane::Print::PrinterKind;

// Takes everything out of the layout; the widgets go once the current event is done, since one of
// them may be the button whose click rebuilds them.
void Clear(QLayout* layout)
{
    // takeAt(0) shifts the remaining items down, so index 0 is always the next one, and a null
    // return means the layout is empty.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater leaves the widget alive until control is back in the event loop. Without
            // hiding it now, the old widget could still be painted among its replacements.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Widgets in a nested layout are children of the surrounding widget, not of that
            // layout, so deleting the layout alone would leave them on screen.
            Clear(inner);
        }
        // takeAt hands over ownership of the item. For a widget this frees only the wrapper, but a
        // nested layout is its own item and is destroyed here, so a kept pointer to it must be
        // cleared by the caller.
        delete item;
    }
}

// The control with room at its sides, to line up with the form's sections.
QWidget* Padded(QWidget* control)
{
    auto* box = new QWidget;
    StackLayout(box, QMargins(20, 0, 20, 0), 0)->addWidget(control);
    return box;
}

// Turns a queue name of any length and alphabet into a short id that stays the same across
// rebuilds: the prefix followed by the first 12 characters of the hash.
std::string RowId(const std::string& queue)
{
    return "printers.list.q" + Orvane::Core::ValueRules::Hash(queue).substr(0, 12);
}

}

// Rebuilds the whole column from printers_, links_, settings_ and selection_, so it has to be
// called after a change to one of them. It shows one of three things: the failure panel, the empty
// state or the rows.
void PrintersWindow::FillRows()
{
    Clear(rows_);
    if (listingFailed_) {
        auto* failed = new QWidget;
        QVBoxLayout* lines = StackLayout(failed, QMargins(16, 16, 16, 16), 10);
        UZiver* text = context_.Ziver("printers.list.failed",
            "Не удалось получить список принтеров. Убедитесь, что диспетчер печати запущен, и нажмите «Обновить».", "",
            std::nullopt, "caption");
        text->SetWrapping(true);
        lines->addWidget(text);
        lines->addWidget(
            context_.Async("printers.list.retry", "Обновить", [this] { return Refresh(); }), 0, Qt::AlignLeft);
        // While a listing is still running, an empty printers_ proves nothing, so the column stays
        // blank instead of claiming that there are no printers.
        rows_->addWidget(failed);
    } else if (printers_.empty() && !loading_) {
        rows_->addWidget(DesignKit::EmptyState(context_, "Принтеров нет",
            "Добавьте принтер в Параметрах Windows → Принтеры и сканеры и нажмите «Обновить список».",
            "printers.list.empty", "print"));
    } else {
        for (const PrinterDescription& printer : printers_) {
            const std::string queue = printer.Queue();
            const std::optional<PrinterLinkResult> link = LinkOf(queue);
            // An optional compared with a string is equal only when it holds that string, so with
            // no label printer chosen no row gets the star.
            const bool ziverPrinter = settings_.ZiverPrinter() == queue;
            // The click handler keeps its own copy of the queue name, because the loop's reference
            // ends when a refresh replaces printers_. It goes through SelectAfterAsking, so the
            // current form can be asked about before it is left.
            rows_->addWidget(DesignKit::ListRow(context_, RowId(queue), "print",
                QString::fromStdString(printer.DisplayName() + (ziverPrinter ? "  ★" : "")),
                QString::fromStdString(PrinterStatusText::Line(printer, link)),
                [this, queue] { ExceptionFence::Guard(context_, window_, SelectAfterAsking(queue)); },
                selection_ == queue, PrinterStatusText::DotToken(link)));
            rows_->addWidget(DesignKit::RowLine(context_, 0, 0));
        }
    }
    // Clear removed the earlier stretch along with the rows, so it is added anew each time to keep
    // the rows at the top.
    rows_->addStretch(1);
}

// Rebuilds the right pane for the current selection and page. It discards the settings form with
// whatever was typed into it, so a mere change of link state goes through ShowLink instead.
void PrintersWindow::FillDetail()
{
    if (form_) {
        form_->hide();
        form_->deleteLater();
    }
    // The QPointer would go on pointing at the old form until the deferred deletion runs. Clearing
    // it now keeps Save and the test label from working on a form that is on its way out.
    form_ = nullptr;
    SetStatus({});
    // The actions stay off unless the new form turns them on through its ActionsEnabled callback,
    // so the journal page and printers without a form leave them disabled.
    SetActionsEnabled(false);
    Clear(detail_);
    // Both pointers refer to layouts of the old contents. The banner layout was destroyed in
    // Clear, and the header's goes with its widget. As null they make ShowLink and ShowBanner
    // return early.
    headerLink_ = nullptr;
    bannerPlace_ = nullptr;

    const PrinterDescription* printer = Selected();
    if (!printer) {
        // With no printers at all there is nothing to choose from, so the hint is left out and the
        // left column does the explaining.
        if (!printers_.empty()) {
            auto* hint = new DesignKit::TokenText(context_, "TextMuted", "Выберите принтер слева.", 13);
            hint->setContentsMargins(20, 20, 20, 20);
            detail_->addWidget(hint);
        }
        detail_->addStretch(1);
        return;
    }
    detail_->addWidget(Header(*printer));
    detail_->addWidget(DesignKit::Divider(context_, false));
    detail_->addWidget(Tabs(*printer));
    detail_->addWidget(DesignKit::Divider(context_, false));
    bannerPlace_ = new QVBoxLayout;
    bannerPlace_->setContentsMargins(16, 8, 16, 0);
    detail_->addLayout(bannerPlace_);
    if (journalPage_) {
        auto* page = new QWidget;
        StackLayout(page, QMargins(16, 12, 16, 16), 0)
            ->addWidget(PrinterJournalPage::Make(context_, PrinterJournalPage::Entries(journal_, printer->Queue())));
        detail_->addWidget(page, 1);
    } else {
        detail_->addWidget(SettingsPage(*printer), 1);
    }
    // Comes last because it fills the link line made by Header and the banner place made above.
    ShowLink();
}

QWidget* PrintersWindow::Header(const PrinterDescription& printer)
{
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(20, 14, 16, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new DesignKit::TokenText(context_, "Text", QString::fromStdString(printer.DisplayName()), 15);
    name->setObjectName("printers.detail.name");
    name->SetWeight(600);
    name->setToolTip(QString::fromStdString(PrinterStatusText::Tooltip(printer)));
    texts->addWidget(name);
    // Left empty here. ShowLink fills it and can later refill it without rebuilding the header or
    // the form below.
    headerLink_ = new QHBoxLayout;
    headerLink_->setSpacing(6);
    texts->addLayout(headerLink_);
    line->addLayout(texts, 1);
    // The handler holds a copy of the printer, since the element of printers_ it came from may be
    // replaced by a refresh before the click.
    line->addWidget(context_.Async("printers.detail.check", "Проверить связь",
                        [this, printer]() -> QCoro::Task<> { co_await CheckLink(printer); }),
        0, Qt::AlignVCenter);
    return header;
}

QWidget* PrintersWindow::Tabs(const PrinterDescription& printer)
{
    auto* strip = new QWidget;
    strip->setObjectName("printers.tabs");
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(16, 6, 16, 6);
    line->setSpacing(4);
    // The count is taken when the pane is built. With 12 entries for this queue the tab reads
    // «Журнал печати, 12», and it changes only when the pane is built again.
    const std::size_t entries = PrinterJournalPage::Entries(journal_, printer.Queue()).size();
    struct Tab {
        std::string Key;
        std::string Title;
        bool Journal;
    };
    auto* tabs = new QWidget;
    // The two buttons have equal stretch, so they share the 320 pixels less the spacing of 4,
    // which gives about 158 each.
    tabs->setFixedWidth(320);
    auto* tabLine = new QHBoxLayout(tabs);
    tabLine->setContentsMargins(0, 0, 0, 0);
    tabLine->setSpacing(4);
    for (const Tab& tab : {Tab {"settings", "Настройки", false},
             Tab {"journal", "Журнал печати, " + std::to_string(entries), true}}) {
        UButton* button = context_.Button("printers.tabs." + tab.Key, QString::fromStdString(tab.Title),
            [this, journal = tab.Journal] { ShowJournal(journal); }, std::nullopt, "tab", "", 28);
        button->SetSelected(journalPage_ == tab.Journal);
        tabLine->addWidget(button, 1);
    }
    line->addWidget(tabs);
    line->addStretch(1);
    return strip;
}

// Builds the notes, and for a label printer the form, inside a scroll area. form_ is set only in
// the label-printer case and otherwise keeps the null that FillDetail gave it.
QWidget* PrintersWindow::SettingsPage(const PrinterDescription& printer)
{
    auto* page = new QWidget;
    QVBoxLayout* parts = StackLayout(page, QMargins(0, 8, 0, 8), 8);
    std::vector<std::string> twins;
    for (const PrinterDescription& other : printers_) {
        // Two queues with the same device URI lead to one device. An empty URI identifies nothing,
        // so without that test all queues lacking one would be reported as the same printer.
        if (other.Queue() != printer.Queue() && !printer.DeviceUri().empty() && other.DeviceUri() == printer.DeviceUri()) {
            twins.push_back(other.DisplayName());
        }
    }
    auto note = [&](const std::string& id, const std::string& text) {
        UZiver* caption = context_.Ziver(id, QString::fromStdString(text), "", std::nullopt, "caption");
        caption->SetWrapping(true);
        parts->addWidget(Padded(caption));
    };
    if (!twins.empty()) {
        std::string names;
        for (const std::string& twin : twins) {
            // The closing quote of each name is written together with the next one. For A and B
            // the string grows from «A to «A», «B, and the note adds the last closing quote.
            names += (names.empty() ? "«" : "», «") + twin;
        }
        note("printers.detail.twins", "Тот же принтер, что и " + names + "».");
    }
    if (damagedNotice_) {
        auto* banner = new DesignKit::Banner(context_, false, QString::fromStdString(*damagedNotice_));
        banner->setObjectName("printers.detail.damaged");
        parts->addWidget(Padded(banner));
    }
    switch (Orvane::Print::KnownPrinterModels::Kind(printer)) {
    case PrinterKind::Office:
        note("printers.detail.office", "Листовой принтер. Настройки — в системном окне печати");
        break;
    case PrinterKind::Ziver:
        // The callbacks tie the form to the footer and the list. Passing SetStatus through a
        // lambda drops its optional detail, which the form does not supply.
        form_ = new PrinterSettingsForm(context_, store_, printer, settings_,
            {.ActionsEnabled = [this](bool enabled) { SetActionsEnabled(enabled); },
                .Status = [this](const std::string& text) { SetStatus(text); },
                .MayLeave = [this] { return LeaveForm(); },
                .Saved =
                    [this] {
                        // Only the rows are rebuilt after a save, because FillDetail would throw
                        // away the form that has just reported it.
                        ReadSettings();
                        damagedNotice_.reset();
                        FillRows();
                    },
                .ZiverPrinterChanged =
                    [this] {
                        // The notice is dropped before reading, so that if the settings turn out
                        // unreadable again, ReadSettings sets it anew and FillDetail shows it.
                        // FillDetail also replaces the calling form, which survives this call
                        // because its deletion is deferred.
                        damagedNotice_.reset();
                        ReadSettings();
                        FillRows();
                        FillDetail();
                    }});
        parts->addWidget(form_);
        break;
    default:
        // Shares its id with the office note. The switch takes one branch, so a page holds only
        // one of them.
        note("printers.detail.office", "Тип принтера не определён. Настройки — в системном окне печати");
        break;
    }
    parts->addStretch(1);
    auto* scroll = new UScroll(context_, "printers.detail.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(page);
    return scroll;
}

// Redraws the dot, the status line and the banner of the selected printer, leaving the form and
// its unsaved input alone.
void PrintersWindow::ShowLink()
{
    const PrinterDescription* printer = Selected();
    if (!printer || !headerLink_) {
        return;
    }
    const std::optional<PrinterLinkResult> link = LinkOf(printer->Queue());
    Clear(headerLink_);
    headerLink_->addWidget(new DesignKit::Dot(context_, PrinterStatusText::DotToken(link)), 0, Qt::AlignVCenter);
    UZiver* status = context_.Ziver(
        "printers.detail.status", QString::fromStdString(PrinterStatusText::Line(*printer, link)), "", std::nullopt, "caption");
    // An empty tooltip means that Qt shows none, which is the case while there is no result.
    status->setToolTip(QString::fromStdString(link ? link->Text : ""));
    headerLink_->addWidget(status, 1);
    // On the journal page the empty text removes a banner instead of adding one.
    ShowBanner(journalPage_ ? std::nullopt : PrinterStatusText::Banner(link));
}

// The place holds at most one banner, so the link result and the test label's message replace each
// other. An empty text just clears it.
void PrintersWindow::ShowBanner(const std::optional<std::string>& text)
{
    if (!bannerPlace_) {
        return;
    }
    Clear(bannerPlace_);
    if (text) {
        auto* banner = new DesignKit::Banner(context_, true, QString::fromStdString(*text));
        banner->setObjectName("printers.detail.banner");
        bannerPlace_->addWidget(banner);
    }
}

}
