// The guide colour's button: its swatch and its run of the colour popup.
#include "guides/GuideColorButton.h"

#include "appcore/authoring/ColorValues.h"
#include "appcore/guides/GuideLayout.h"
#include "authoring/ColorPopup.h"
#include "toolkit/colours/ColorFractions.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"

#include <QPointer>

#include <optional>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

Json GuideColourOf(const Json& value)
{
    const auto found = value.find("guideColor");
    return found == value.end() ? GuideLayout::DefaultColor() : *found;
}

void PaintGuideSwatch(UButton& button, const Json& colour)
{
    button.Swatch = QBrush(ShownColor(ReadColorValue(colour)));
    button.update();
}

// Writes the colour into the value, shows it and tells the form.
void TakeGuideColour(
    const QPointer<UButton>& button, Json& value, const std::function<void()>& changed, const Json& colour)
{
    value["guideColor"] = colour;
    if (button) {
        PaintGuideSwatch(*button, colour);
    }
    if (changed) {
        changed();
    }
}

// A coroutine of its own rather than the button's lambda: its parameters live in its frame, whatever
// becomes of the button while the popup is open.
QCoro::Task<> EditGuideColour(UiContext& context, QPointer<UButton> button, QPointer<QWidget> window,
    std::shared_ptr<Json> value, std::function<void()> changed, MyColorStore& colors)
{
    if (!window) {
        co_return;
    }
    const Json start = GuideColourOf(*value);
    ColorPopup::ChangeCallback follow = [button, value, changed](const Json& colour) {
        TakeGuideColour(button, *value, changed, colour);
    };
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string title = GuideColorButton::Title;
    QWidget* owner = window.data();
    const std::optional<Json> chosen = co_await ColorPopup::Edit(context, owner, title, start, nullptr, follow, colors);
    TakeGuideColour(button, *value, changed, chosen.value_or(start));
}

}

UButton* GuideColorButton::Make(UiContext& context, const std::string& prefix, QWidget& window,
    std::shared_ptr<Json> value, std::function<void()> changed, MyColorStore& colors)
{
    auto self = std::make_shared<QPointer<UButton>>();
    UButton* button = context.Async(prefix + ".color", QString::fromUtf8(Title),
        [&context, self, owner = QPointer<QWidget>(&window), value, changed = std::move(changed), &colors] {
            return EditGuideColour(context, *self, owner, value, changed, colors);
        });
    *self = button;
    button->SetHeight(Height);
    button->ShowCaption = false;
    PaintGuideSwatch(*button, GuideColourOf(*value));
    return button;
}

}
