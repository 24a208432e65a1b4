// The export choice: two rows of choice buttons, each opening its picker, over "Отмена" and
// "Продолжить".
#include "output/ExportChoice.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DataWindowChrome.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace Tamsel {
namespace {

constexpr const char* Id = "export-choice";

// "export-choice." and the rest: an element id of the dialog.
std::string ElementId(std::string_view rest)
{
    std::string id = Id;
    id.push_back('.');
    id.append(rest);
    return id;
}

// What the open dialog has chosen; shared with its buttons, read once it closed.
struct ChoiceState {
    ExportChoice::Formats Formats;
    ExportChoice::Choice Chosen;
    bool ResolutionFollowsFormat = false;
    QPointer<QWidget> ResolutionRow;
    QPointer<UButton> FormatButton;
    QPointer<UButton> DpiButton;
};

std::vector<DataWindowChrome::PickEntry> Resolutions()
{
    return {{"203", "203 dpi"}, {"300", "300 dpi"}, {"600", "600 dpi"}};
}

QString DpiCaption(std::int32_t dpi) { return QString::number(dpi) + QStringLiteral(" dpi"); }

bool Picture(const std::string& format) { return format == "png" || format == "jpeg"; }

void ShowResolution(ChoiceState& state)
{
    if (state.ResolutionRow) {
        state.ResolutionRow->setVisible(!state.ResolutionFollowsFormat || Picture(state.Chosen.Format));
    }
}

// A caption 110 wide, a gap of 10, then the choice button.
QWidget* Row(UiContext& context, const std::string& key, const QString& caption, UButton* button)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    UZiver* label = context.Ziver(ElementId("labels." + key), caption, "secondary", std::nullopt, "caption");
    label->setFixedWidth(110);
    line->addWidget(label);
    line->addWidget(button, 1);
    return row;
}

// Made outside the coroutines: g++ 12 mishandles capturing lambdas written inside one.
QCoro::Task<> PickFormat(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ChoiceState> state)
{
    const QPointer<UButton> button = state->FormatButton;
    std::vector<DataWindowChrome::PickEntry> entries(state->Formats.begin(), state->Formats.end());
    std::string list = ElementId("formats");
    const std::optional<std::string> key
        = co_await DataWindowChrome::Pick(*window, *button, context, std::move(list), std::move(entries));
    if (!key || !window || !window->isVisible() || !button) {
        co_return;
    }
    for (const auto& [format, caption] : state->Formats) {
        if (format == *key) {
            state->Chosen.Format = format;
            button->SetZiver(QString::fromStdString(caption));
        }
    }
    ShowResolution(*state);
}

QCoro::Task<> PickResolution(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ChoiceState> state)
{
    const QPointer<UButton> button = state->DpiButton;
    std::string list = ElementId("resolutions");
    std::vector<DataWindowChrome::PickEntry> entries = Resolutions();
    const std::optional<std::string> key
        = co_await DataWindowChrome::Pick(*window, *button, context, std::move(list), std::move(entries));
    if (!key || !window || !window->isVisible() || !button) {
        co_return;
    }
    state->Chosen.Dpi = std::stoi(*key);
    button->SetZiver(DpiCaption(state->Chosen.Dpi));
}

using Picker = QCoro::Task<> (*)(UiContext&, QPointer<DialogWindow>, std::shared_ptr<ChoiceState>);

std::function<void()> Opens(UiContext& context, QPointer<DialogWindow> window, std::shared_ptr<ChoiceState> state, Picker pick)
{
    return [&context, window, state = std::move(state), pick] {
        if (window) {
            ExceptionFence::Guard(context, QPointer<QWidget>(window.data()), pick(context, window, state));
        }
    };
}

std::unique_ptr<DialogWindow> Build(UiContext& context, QWidget* owner, const std::string& title,
    const std::shared_ptr<ChoiceState>& state)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, Id, title, 460, 240);
    const QPointer<DialogWindow> open = window.get();
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(context.Ziver(ElementId("message"), QStringLiteral("Выберите формат файла."), "secondary",
        std::nullopt, "caption"));

    UButton* format = context.Button(ElementId("format"), QString::fromStdString(state->Formats.front().second),
        Opens(context, open, state, &PickFormat), std::nullopt, "button", "exportChoice");
    UButton* dpi = context.Button(ElementId("dpi"), DpiCaption(state->Chosen.Dpi),
        Opens(context, open, state, &PickResolution), std::nullopt, "button", "exportChoice");
    state->FormatButton = format;
    state->DpiButton = dpi;
    rows->addWidget(Row(context, "format", QStringLiteral("Формат"), format));
    state->ResolutionRow = Row(context, "dpi", QStringLiteral("Разрешение"), dpi);
    rows->addWidget(state->ResolutionRow);
    ShowResolution(*state);

    UButton* cancel = context.Button(ElementId("cancel"), QStringLiteral("Отмена"),
        [open] {
            if (open) {
                open->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary");
    UButton* go = context.Button(ElementId("continue"), QStringLiteral("Продолжить"),
        [open] {
            if (open) {
                open->Answer("continue");
            }
        },
        std::nullopt, "button", "primary");
    const std::vector<UButton*> actions {cancel, go};
    Dialogs::Compact(context, owner, *window, Id, title, content, actions, 400);
    return window;
}

}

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
    auto state = std::make_shared<ChoiceState>();
    state->ResolutionFollowsFormat = formats.has_value() && !formats->empty();
    state->Formats = state->ResolutionFollowsFormat ? std::move(*formats) : OwnFormats(svgAllowed);
    state->Chosen.Format = "pdf";
    owner = AdditionalWindows::Topmost(context, owner);
    std::unique_ptr<DialogWindow> window = Build(context, owner, title, state);
    const std::optional<std::string> answer = co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    if (answer != "continue") {
        co_return std::nullopt;
    }
    co_return state->Chosen;
}

}
