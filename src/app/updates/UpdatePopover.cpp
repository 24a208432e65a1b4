/*
 * Builds the popover's widget tree for one reading of the service's state. UpdatePopover::Content
 * picks the heading, the details and up to two buttons; PopoverBlocks appends the details to a
 * vertical stack, and PopoverButton turns each button's description into a real button. The result
 * is a snapshot that follows no later change, so new counts or a new state need the content built
 * again. The buttons keep a reference to the service and copies of the caller's actions, so the
 * service must outlive the widgets.
 */
#include "updates/UpdatePopover.h"

#include "appcore/host/start/Program.h"
#include "appcore/updates/ProgramUpdates.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "updates/ReleaseNotes.h"
#include "updates/UpdateColours.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

namespace Tamsel {

namespace {

QString PopoverText(const std::string& text) { return QString::fromStdString(text); }

// Wrapping is switched on because these texts sit in content of a fixed width and have to grow
// downwards instead of sideways.
DesignKit::TokenText* PopoverTokenText(UiContext& context, const char* token, const QString& text, double size)
{
    auto* block = new DesignKit::TokenText(context, token, text, size);
    block->SetWrapping(true);
    return block;
}

// The blocks of one state's content, stacked in the order they are added.
class PopoverBlocks {
public:
    PopoverBlocks(UpdatesOwner& owner, QVBoxLayout& stack)
        : owner_(owner)
        , context_(owner.Context())
        , stack_(stack)
    {
    }

    // Each block adds its own spacing below itself, so the order of the calls alone settles the
    // layout.
    void Heading(const QString& text)
    {
        auto* heading = new DesignKit::TokenText(context_, "Text", text, 15);
        heading->SetWeight(600);
        stack_.addWidget(heading);
        stack_.addSpacing(4);
    }

    void SubLine(const QString& text)
    {
        stack_.addWidget(PopoverTokenText(context_, "TextMuted", text, 12));
        stack_.addSpacing(10);
    }

    // The sign gets a column of 18 and the text the rest, both held to the top, so that the sign
    // stays beside the first line when the text wraps.
    void Warning(const QString& text)
    {
        auto* box = new DesignKit::TokenBox(context_, "WarnBack", std::string("WarnLine"), 8);
        box->SetPadding(QMargins(10, 8, 10, 8));
        auto* inside = new QWidget;
        auto* grid = new GridLayout(inside);
        grid->SetColumns("18,*");
        grid->SetColumnSpacing(8);
        grid->Add(owner_.WarnMark(), {0, 0}, {{}, ChildAlignment::Start, ChildAlignment::Start});
        grid->Add(PopoverTokenText(context_, "Text", text, 13), {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Start});
        box->SetChild(inside);
        stack_.addWidget(box);
        stack_.addSpacing(8);
    }

    void Notes(const QStringList& lines)
    {
        // Without notes the caption is left out too, so no "Что нового:" stands above an empty
        // list.
        if (lines.isEmpty()) {
            return;
        }
        stack_.addWidget(new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("Что нового:"), 12));
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("editor.update.notes"));
        // Each line keeps 1 above and below.
        auto* lineStack = StackLayout(list, QMargins(4, 3, 0, 7), 2);
        for (const QString& line : lines) {
            lineStack->addWidget(PopoverTokenText(context_, "Text", QStringLiteral("•  ") + line, 13));
        }
        stack_.addWidget(list);
    }

    void DownloadBar(std::int64_t downloaded, std::int64_t total)
    {
        // A total that is still 0 would divide by zero and counts as nothing loaded; a count
        // beyond the total is held to a full bar.
        const double fraction = total < 1 ? 0.0 : std::clamp(static_cast<double>(downloaded) / total, 0.0, 1.0);
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("editor.update.progress"));
        bar->setFixedHeight(6);
        auto* grid = new GridLayout(bar);
        // The two star columns share the width in proportion: 30 of 120 bytes gives 0.25 and 0.75,
        // so the fill takes the left quarter at whatever width the bar has.
        grid->SetColumns({GridLength::Star(fraction), GridLength::Star(1 - fraction)});
        auto* track = new RoundedBox(3);
        track->SetColours(UpdateColours::Soft(context_), std::nullopt);
        // The track spans both columns and is added before the fill, which therefore lies on top
        // of it.
        grid->Add(track, {0, 0, 1, 2});
        auto* filled = new DesignKit::TokenBox(context_, "OkIcon", std::nullopt, 3);
        filled->setObjectName(QStringLiteral("editor.update.progress.fill"));
        grid->Add(filled, {0, 0});
        stack_.addSpacing(8);
        stack_.addWidget(bar);
        stack_.addSpacing(4);
        stack_.addWidget(new DesignKit::TokenText(context_, "TextMuted",
            PopoverText(ProgramUpdates::Megabytes(downloaded) + " из " + ProgramUpdates::Megabytes(total)), 12));
    }

private:
    UpdatesOwner& owner_;
    UiContext& context_;
    QVBoxLayout& stack_;
};

// One button as data, so that the branches for the states can choose buttons before any widget
// exists. Name is the tail of the element id: "later" becomes "editor.update.later".
struct PopoverButtonSpec {
    std::string Name;
    QString Text;
    bool Primary = false;
    std::function<void()> Action;
};

UButton* PopoverButton(UiContext& context, const PopoverButtonSpec& spec)
{
    UButton* button = context.Button(
        "editor.update." + spec.Name, spec.Text, spec.Action, std::nullopt, "button", spec.Primary ? "primary" : "", 28);
    button->setMinimumWidth(88);
    return button;
}

// Used for the states that Content shows as failures. State 7 has no case of its own and takes the
// default, which names the space needed.
QString PopoverWarningText(int state, UpdateService& service)
{
    switch (state) {
    case 4:
        return PopoverText(service.FailureText());
    case 5:
        return QStringLiteral("Не удалось проверить файл обновления. Загрузите его снова.");
    case 6:
        return QStringLiteral(
            "Не удалось установить обновление. Нажмите «Повторить». Если ошибка повторится, обратитесь в поддержку.");
    default:
        return PopoverText("Для установки обновления требуется " + ProgramUpdates::Megabytes(service.NeededBytes()) + ".");
    }
}

// States 5 and 6 share the default heading; the warning text below tells them apart.
QString PopoverHeading(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("Доступна новая версия");
    case 2:
        return QStringLiteral("Загрузка обновления");
    case 3:
        return QStringLiteral("Обновление готово к установке");
    case 4:
        return QStringLiteral("Не удалось загрузить обновление");
    case 7:
        return QStringLiteral("Недостаточно места на диске");
    default:
        return QStringLiteral("Не удалось установить обновление");
    }
}

}

QWidget* UpdatePopover::Content(UpdatesOwner& owner, UpdateService& service, const UpdatePopoverActions& actions)
{
    UiContext& context = owner.Context();
    // The state is read once, so the heading, the details and the buttons cannot disagree within
    // one build.
    const int state = service.State();
    const bool offer = state == 1;
    const std::optional<UpdateRelease> release = service.Offered();
    const std::string title = release ? ProgramUpdates::Title(*release) : "Ziver Quorin";

    // The margins come off this width: an offer leaves 358 - 32 = 326 for its texts, the other
    // states 400 - 36 = 364.
    const int width = offer ? 358 : 400;
    const QMargins margins = offer ? QMargins(16, 16, 16, 12) : QMargins(18, 16, 18, 6);
    auto* whole = new QWidget;
    // The outer widget has only a minimum width, so it may grow with a wider footer while the
    // texts above keep their fixed width at the left.
    whole->setMinimumWidth(width);
    auto* wholeStack = StackLayout(whole);
    auto* content = new QWidget;
    content->setFixedWidth(width);
    auto* stack = StackLayout(content, margins);
    wholeStack->addWidget(content, 0, Qt::AlignLeft);

    PopoverBlocks blocks(owner, *stack);
    blocks.Heading(PopoverHeading(state));
    // The close action is copied because the caller's actions may be gone by the time of the
    // click. It runs before Later(), so a change the service reports from there comes after the
    // close.
    const PopoverButtonSpec later {"later", QStringLiteral("Позже"), false, [&service, close = actions.Close] {
                                       close();
                                       service.Later();
                                   }};
    PopoverButtonSpec main;
    // "Позже" is the default second button and stays for an offer and for the failures; a download
    // drops it and a ready update replaces it.
    std::optional<PopoverButtonSpec> second = later;
    if (offer) {
        std::string line = title + " · установлена " + Program::DisplayVersion();
        // The size is appended only when the release states one, so a length of 0 does not appear
        // in the line.
        if (release && release->Length > 0) {
            line += " · " + ProgramUpdates::Megabytes(release->Length);
        }
        blocks.SubLine(PopoverText(line));
        blocks.Notes(ReleaseNotes::Lines(release ? PopoverText(release->Notes) : QString()));
        main = {"now", QStringLiteral("Обновить сейчас"), true, [&service] { service.Download(); }};
    } else if (state == 2) {
        blocks.SubLine(PopoverText(title));
        blocks.DownloadBar(service.DownloadedBytes(), service.TotalBytes());
        main = {"hide", QStringLiteral("Скрыть"), false, actions.Close};
        // A running download can only be hidden from here, so "Скрыть" stands alone.
        second.reset();
    } else if (state == 3) {
        blocks.SubLine(PopoverText(title));
        main = {"restart", QStringLiteral("Установить и перезапустить"), true, actions.Restart};
        // This choice does not restart the program, so it stays enabled during a print job, unlike
        // the main button.
        second = PopoverButtonSpec {"on-exit", QStringLiteral("Установить при выходе"), false, actions.InstallAtExit};
    } else {
        blocks.Warning(PopoverWarningText(state, service));
        // State 5 changes the button's id and wording only; both variants call Retry(), and the
        // service decides what is repeated.
        main = {state == 5 ? "reload" : "retry", state == 5 ? QStringLiteral("Загрузить повторно") : QStringLiteral("Повторить"),
            true, [&service] { service.Retry(); }};
    }

    if (offer) {
        wholeStack->addWidget(DesignKit::Divider(context, false));
    }
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(offer ? QMargins(16, 12, 16, 12) : QMargins(14, 10, 14, 14));
    row->setSpacing(8);
    // The stretch takes up the spare width and pushes the buttons to the right edge.
    row->addStretch();
    UButton* mainButton = PopoverButton(context, main);
    row->addWidget(mainButton);
    if (second) {
        row->addWidget(PopoverButton(context, *second));
    }
    // This is checked only while building, so the content has to be built anew when a print job
    // starts or ends.
    if (state == 3 && owner.PrintingNow()) {
        mainButton->setEnabled(false);
        mainButton->setToolTip(QStringLiteral("Идёт печать: дождитесь её окончания"));
    }
    wholeStack->addWidget(footer);
    return whole;
}

}
