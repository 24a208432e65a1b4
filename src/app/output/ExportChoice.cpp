// The export choice: two rows of choice buttons, each opening its picker, over "Отмена" and
// "Продолжить".
#include "output/ExportChoice.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace Tamsel {
namespace {

// Both the window's id and the prefix of its element ids; changing it renames them all.
constexpr const char* ExportChoiceId = "export-choice";

// "export-choice." and the rest: an element id of the dialog.
std::string ExportChoiceElement(std::string_view rest)
{
    // "format" gives "export-choice.format".
    std::string id = ExportChoiceId;
    id.push_back('.');
    id.append(rest);
    return id;
}

// What the open dialog has chosen; shared with its buttons, read once it closed.
struct ExportChoiceState {
    // Pairs of key and caption in display order. Must not be empty: the first entry is read
    // unconditionally as the initial choice.
    ExportChoice::Formats Formats;
    ExportChoice::Choice Chosen;
    // True only when the caller supplied its own list of formats.
    bool ResolutionFollowsFormat = false;
    // Guarded pointers, because the state is held by the asking coroutine and can outlive the
    // window with its widgets.
    QPointer<QWidget> ResolutionRow;
    QPointer<UButton> FormatButton;
    QPointer<UButton> DpiButton;
};

// Each key is later parsed with std::stoi, so a new entry needs a key that starts with its number.
std::vector<DataWindowChrome::PickEntry> ExportResolutions()
{
    return {{"203", "203 dpi"}, {"300", "300 dpi"}, {"600", "600 dpi"}};
}

QString ExportDpiCaption(std::int32_t dpi) { return QString::number(dpi) + QStringLiteral(" dpi"); }

// Compares the exact keys: a caller's list has to say "jpeg", since "jpg" would not count as a
// picture and would hide the resolution.
bool PictureFormat(const std::string& format) { return format == "png" || format == "jpeg"; }

// With the program's own formats the row stays visible even for PDF. With a caller's list, "pdf"
// hides it and "png" brings it back. Hiding does not reset the resolution, which stays in the
// choice.
void ShowExportResolution(ExportChoiceState& state)
{
    if (state.ResolutionRow) {
        state.ResolutionRow->setVisible(!state.ResolutionFollowsFormat || PictureFormat(state.Chosen.Format));
    }
}

// A caption 110 wide, a gap of 10, then the choice button.
QWidget* ExportChoiceRow(UiContext& context, const std::string& key, const QString& caption, UButton* button)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    UZiver* label = context.Ziver(ExportChoiceElement("labels." + key), caption, "secondary", std::nullopt, "caption");
    label->setFixedWidth(110);
    line->addWidget(label);
    line->addWidget(button, 1);
    return row;
}

// Made outside the coroutines: g++ 12 mishandles capturing lambdas written inside one.
QCoro::Task<> PickExportFormat(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ExportChoiceState> state)
{
    const QPointer<UButton> button = state->FormatButton;
    // A copy, since the picker takes the entries over while the state's list is still needed below
    // for the caption.
    std::vector<DataWindowChrome::PickEntry> entries(state->Formats.begin(), state->Formats.end());
    std::string list = ExportChoiceElement("formats");
    const std::optional<std::string> key
        = co_await DataWindowChrome::Pick(*window, *button, context, std::move(list), std::move(entries));
    // No key means nothing was picked. The window may also have been closed or destroyed while the
    // picker was open; the choice then stays as it was.
    if (!key || !window || !window->isVisible() || !button) {
        co_return;
    }
    // Picking "jpeg" stores that key and puts "JPEG (.jpg)" on the button. A key outside the list
    // would change nothing.
    for (const auto& [format, caption] : state->Formats) {
        if (format == *key) {
            state->Chosen.Format = format;
            button->SetZiver(QString::fromStdString(caption));
        }
    }
    // The new format may need the resolution row shown or hidden.
    ShowExportResolution(*state);
}

// Works like the format picker, but over the fixed list, and the row's visibility does not depend
// on its result.
QCoro::Task<> PickExportResolution(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ExportChoiceState> state)
{
    const QPointer<UButton> button = state->DpiButton;
    std::string list = ExportChoiceElement("resolutions");
    std::vector<DataWindowChrome::PickEntry> entries = ExportResolutions();
    const std::optional<std::string> key
        = co_await DataWindowChrome::Pick(*window, *button, context, std::move(list), std::move(entries));
    if (!key || !window || !window->isVisible() || !button) {
        co_return;
    }
    // "300" becomes 300, and the button then reads "300 dpi".
    state->Chosen.Dpi = std::stoi(*key);
    button->SetZiver(ExportDpiCaption(state->Chosen.Dpi));
}

using ExportPicker = QCoro::Task<> (*)(UiContext&, QPointer<DialogWindow>, std::shared_ptr<ExportChoiceState>);

// Joins a button to one of the two pickers. The pickers are plain functions taking everything by
// parameter: their coroutine frames keep the window pointer and the state across the await,
// independently of this lambda. Only `context` is held by reference and must outlive the button.
std::function<void()> OpensExportPicker(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ExportChoiceState> state, ExportPicker pick)
{
    return [&context, window, state = std::move(state), pick] {
        // The pickers dereference the window before their first await, so a null one has to be
        // stopped here.
        if (window) {
            ExceptionFence::Guard(context, QPointer<QWidget>(window.data()), pick(context, window, state));
        }
    };
}

// Builds the window without opening it. The state must already hold its formats and first choice,
// because the captions are taken from it; the button and row pointers are filled in here.
std::unique_ptr<DialogWindow> BuildExportChoice(UiContext& context, QWidget* owner, const std::string& title,
    const std::shared_ptr<ExportChoiceState>& state)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, ExportChoiceId, title, 460, 240);
    // The buttons keep this guarded pointer instead of the owning one, which is handed to the
    // caller and moved on when the dialog opens.
    const QPointer<DialogWindow> open = window.get();
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(context.Ziver(ExportChoiceElement("message"), QStringLiteral("Выберите формат файла."), "secondary",
        std::nullopt, "caption"));

    // Shows the caption of the first format, matching the key that Ask has put into the choice.
    UButton* format = context.Button(ExportChoiceElement("format"), QString::fromStdString(state->Formats.front().second),
        OpensExportPicker(context, open, state, &PickExportFormat), std::nullopt, "button", "exportChoice");
    UButton* dpi = context.Button(ExportChoiceElement("dpi"), ExportDpiCaption(state->Chosen.Dpi),
        OpensExportPicker(context, open, state, &PickExportResolution), std::nullopt, "button", "exportChoice");
    state->FormatButton = format;
    state->DpiButton = dpi;
    rows->addWidget(ExportChoiceRow(context, "format", QStringLiteral("Формат"), format));
    state->ResolutionRow = ExportChoiceRow(context, "dpi", QStringLiteral("Разрешение"), dpi);
    rows->addWidget(state->ResolutionRow);
    // Needed for a caller's list that starts with a non-picture format. It comes after the row is
    // added to the layout: a widget without a parent would appear as a window of its own when made
    // visible.
    ShowExportResolution(*state);

    // Closes without the "continue" answer, which the asking side takes as no choice.
    UButton* cancel = context.Button(ExportChoiceElement("cancel"), QStringLiteral("Отмена"),
        [open] {
            if (open) {
                open->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary");
    UButton* go = context.Button(ExportChoiceElement("continue"), QStringLiteral("Продолжить"),
        [open] {
            if (open) {
                open->Answer("continue");
            }
        },
        std::nullopt, "button", "primary");
    const std::vector<UButton*> actions {cancel, go};
    Dialogs::Compact(context, owner, *window, ExportChoiceId, title, content, actions, 400);
    return window;
}

}

// PDF comes first and is therefore the initial choice; SVG is added last, only where allowed.
ExportChoice::Formats ExportChoice::OwnFormats(bool svgAllowed)
{
    Formats formats {{"pdf", "PDF (.pdf)"}, {"png", "PNG (.png)"}, {"jpeg", "JPEG (.jpg)"}};
    if (svgAllowed) {
        formats.emplace_back("svg", "SVG (.svg)");
    }
    return formats;
}

QCoro::Task<std::optional<ExportChoice::Choice>> ExportChoice::Ask(
    UiContext& context, QWidget* owner, std::string title, bool svgAllowed, std::optional<Formats> formats)
{
    auto state = std::make_shared<ExportChoiceState>();
    // Decided before the list is moved from. An empty list counts as none: the program's own
    // formats are used and the resolution row stays visible. `svgAllowed` matters only in that
    // case.
    state->ResolutionFollowsFormat = formats.has_value() && !formats->empty();
    state->Formats = state->ResolutionFollowsFormat ? std::move(*formats) : OwnFormats(svgAllowed);
    // The button shows the first format: that is the choice until another is picked.
    state->Chosen.Format = state->Formats.front().first;
    owner = AdditionalWindows::Topmost(context, owner);
    std::unique_ptr<DialogWindow> window = BuildExportChoice(context, owner, title, state);
    // The window is given away here; the choice is read from the shared state, which this
    // coroutine still holds.
    const std::optional<std::string> answer = co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    // An absent answer also differs from "continue", so every other way of closing discards what
    // was picked.
    if (answer != "continue") {
        co_return std::nullopt;
    }
    co_return state->Chosen;
}

}
