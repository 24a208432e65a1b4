// The inspector's authoring controls: toggles, line choices, colours, text alignment, the font
// pickers and the text style toggles. Each changes the selection at once, as one undo step, after
// the typed values waiting in the inspector are applied.
#include "mainwindow/inspector/AuthoringControls.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "commands/AppCommands.h"
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "editor/StageEditor.h"
#include "mainwindow/inspector/InspectorColours.h"
#include "mainwindow/inspector/InspectorControls.h"
#include "mainwindow/inspector/InspectorFill.h"
#include "mainwindow/inspector/InspectorRows.h"
#include "mainwindow/inspector/InspectorValues.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/ShellServices.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/colours/MyColorStore.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/CaptionToggle.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/pickers/ChoicePicker.h"
#include "toolkit/rows/PropertyRow.h"

#include <QHBoxLayout>

#include <array>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Control ids are this prefix and the key, as in "editor.property.bold"; captions add ".ziver" and
// choice menus ".menu".
constexpr char AuthoringPrefix[] = "editor.property.";
constexpr double AuthoringDisabledCaptionOpacity = 0.55;

// The key serves twice: as the id of the command the button invokes and as the name of the value
// read to light it.
struct AuthoringStyleToggle {
    const char* key;
    const char* text;
    const char* icon;
};

constexpr std::array<AuthoringStyleToggle, 4> AuthoringStyleToggles {{
    {"bold", "B", "bold"}, {"italic", "I", "italic"}, {"underline", "U", "underline"}, {"strikethrough", "S", "strike"}}};

// The id and the guarded window pointer are held by value in the coroutine, so they stay valid
// while the command is awaited. The commands object is held by reference and has to outlive the
// call.
QCoro::Task<> InvokeAuthoringCommand(AppCommands& commands, std::string id, QPointer<QWidget> window)
{
    co_await commands.Invoke(id, window, "route");
}

}

AuthoringControls::AuthoringControls(ShellServices& services, PropertyInspector& inspector)
    : services_(services)
    , context_(services.Context())
    , author_(services.Author())
    , inspector_(inspector)
{
}

// Defined here, where MyColorStore is a complete type, so the store held by these controls can be
// deleted properly.
AuthoringControls::~AuthoringControls() = default;

// Makes the row's widget and, through the builder it calls, registers a refresh with the
// inspector. That refresh reads the selection anew and sets the control's state; the press
// handlers do not set it themselves.
QWidget* AuthoringControls::Build(const InspectorRow& row)
{
    switch (row.control) {
    case InspectorControl::Toggle:
    case InspectorControl::HiddenToggle: return Toggle(row);
    case InspectorControl::Choice: return Choice(row);
    case InspectorControl::Colour: return Colour(row);
    case InspectorControl::Segments: return Segments(row);
    case InspectorControl::FontFamily:
    case InspectorControl::FontFace: return Font(row);
    case InspectorControl::Styles: return Styles();
    case InspectorControl::Typed: break;
    }
    // A typed row has no control here, so asking for one is a mistake of the caller and is
    // reported as an exception.
    throw std::logic_error("typed row");
}

QWidget* AuthoringControls::Toggle(const InspectorRow& row)
{
    const std::string key(row.key);
    const std::string id = AuthoringPrefix + key;
    UButton* toggle = context_.Button(id, QString(), [this, key] { services_.Run([&] { PressToggle(key); }); },
        std::nullopt, "toggle", "checkbox", 32);
    toggle->CheckBox = true;
    const QString title = QString::fromUtf8(row.title.empty() ? row.caption : row.title);
    toggle->setToolTip(title);
    toggle->setAccessibleName(title);
    UZiver* caption = context_.Ziver(id + ".ziver", QString::fromUtf8(row.caption), "", std::nullopt, "caption");
    CaptionToggle::Attach(*caption, *toggle);
    auto* line = new PropertyRow(context_, caption, toggle, false);
    // The hidden row is built in full, with its button and its refresh, and is just not shown.
    if (row.control == InspectorControl::HiddenToggle) {
        line->hide();
    }
    // These two flags concern the whole selection; the others concern the eligible elements.
    // PressToggle makes the same choice, so the state shown and the change made cover the same
    // elements.
    const bool wholeSelection = key == "locked" || key == "hidden";
    // The state is worked out from the elements at each refresh, so it also follows changes made
    // elsewhere. The caption is dimmed by hand along with the disabled button.
    inspector_.AddControlRefresh([this, key, toggle, caption, wholeSelection] {
        const auto elements = wholeSelection ? author_.Selection() : author_.Eligible();
        const InspectorToggleState state = InspectorToggleShown(InspectorControlTargets(elements.Pointers(), key), key);
        toggle->setEnabled(state.enabled);
        toggle->SetSelected(state.on);
        toggle->SetMixed(state.mixed);
        caption->Opacity = state.enabled ? 1.0 : AuthoringDisabledCaptionOpacity;
        caption->update();
    });
    return line;
}

void AuthoringControls::PressToggle(const std::string& key)
{
    // Applied before the targets are read, so the next value is worked out from what the user has
    // typed.
    inspector_.ApplyFields();
    const bool wholeSelection = key == "locked" || key == "hidden";
    const auto elements = wholeSelection ? author_.Selection() : author_.Eligible();
    const auto targets = InspectorControlTargets(elements.Pointers(), key);
    if (targets.empty()) {
        return;
    }
    // One value is chosen for all targets, so a mixed selection comes out uniform instead of
    // having each element flipped.
    const bool value = InspectorToggleNext(targets, key);
    if (wholeSelection) {
        // The flags of the whole selection go through their own call, because EditSelected is used
        // here for the eligible elements.
        author_.Flag(key, value);
        return;
    }
    author_.EditSelected([&key, value](Json& element) {
        // The control may not apply to each element the edit visits, so the same test that found
        // the targets is made again for one element at a time.
        if (InspectorControlTargets({&element}, key).empty()) {
            return;
        }
        const std::string kind = element.value("kind", std::string());
        // Texts and lines keep their aspect setting as it is, even when they are selected together
        // with shapes that change.
        if (key == "keepAspect" && (kind == "text" || kind == "line")) {
            return;
        }
        if (key == "barcodeUseCustomSize") {
            // The custom size is more than a flag: the policy first brings the element's values in
            // step with the new state and then works on its frame, so the plain assignment below
            // is skipped.
            BarcodePolicy::SynchronizeCustom(element, value);
            BarcodePolicy::CustomFrame(element);
            return;
        }
        // Off is the flag's absence.
        if (key == "shrinkToFit" && !value) {
            element.erase(key);
            return;
        }
        element[key] = value;
    });
}

QWidget* AuthoringControls::Choice(const InspectorRow& row)
{
    const std::string key(row.key);
    const std::string id = AuthoringPrefix + key;
    // The button's own pointer, for the menu that opens under it.
    auto anchor = std::make_shared<QPointer<UButton>>();
    // The press handler needs the button, which does not exist until this call returns. It
    // therefore captures a shared holder that is filled just after, and the guarded pointer inside
    // it turns null if the button is destroyed.
    auto* button = context_.Button(id, QStringLiteral("—"),
        [this, key, anchor] {
            ExceptionFence::Guard(context_, &services_.Window(),
                services_.Execute([this, key, anchor] { return PickChoice(key, *anchor); }));
        },
        std::nullopt, "button", "", 32);
    *anchor = button;
    button->Dropdown = true;
    // With no targets the button is disabled; its text is still set from the same list, so the two
    // cannot disagree.
    inspector_.AddControlRefresh([this, key, button] {
        const auto eligible = author_.Eligible();
        const auto targets = InspectorControlTargets(eligible.Pointers(), key);
        button->setEnabled(!targets.empty());
        button->SetZiver(InspectorChoiceText(targets, key));
    });
    return new PropertyRow(context_, context_.Ziver(id + ".ziver", QString::fromUtf8(row.caption), "", std::nullopt, "caption"),
        button, false);
}

QCoro::Task<> AuthoringControls::PickChoice(std::string key, QPointer<UButton> button)
{
    inspector_.ApplyFields();
    // Applying the typed values can lead to changes in the inspector, so the button is checked
    // before the menu is opened under it.
    if (!button) {
        co_return;
    }
    // Taken after the typed values are applied, so that applying them does not itself make the
    // choice look outdated.
    const std::string context = author_.Context();
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const InspectorOption& option : InspectorOptions(key)) {
        // The first part is what the menu returns and the document stores, the second is what the
        // user reads.
        entries.emplace_back(option.value, option.caption);
    }
    // Checked before any member is used after the wait, because the inspector can be gone by the
    // time the menu closes.
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(services_.Window(), *button, context_, AuthoringPrefix + key + ".menu", std::move(entries));
    // A choice made for another document or selection is dropped.
    if (alive.expired() || !chosen || author_.Context() != context) {
        co_return;
    }
    // The chosen option's value is stored, not its caption.
    author_.Property(key, Json(*chosen));
}

QWidget* AuthoringControls::Colour(const InspectorRow& row)
{
    // The control's own id is used here instead of the row's key; the colour functions work out
    // each element's field from it.
    const std::string controlId = row.ControlId();
    const std::string id = AuthoringPrefix + controlId;
    const QString caption = QString::fromUtf8(row.caption);
    // A colour well beside its caption; its popup paints the selection or sets the working colour.
    auto anchor = std::make_shared<QPointer<UButton>>();
    auto* button = context_.Button(id, caption, [this, controlId, caption, anchor] {
        ExceptionFence::Guard(context_, &services_.Window(), services_.Execute([this, controlId, caption, anchor] {
            // The pointer is read from the holder at the press, when the button has long been
            // stored there.
            return EditColor(controlId, caption.toStdString(), QPointer<QWidget>(anchor->data()));
        }));
    }, std::nullopt, "button", "", 32);
    *anchor = button;
    button->ShowCaption = false;
    button->setAccessibleName(caption);
    // The well shows one of three things: the working colour when that is what a press would set,
    // otherwise the colour of the first target, or opaque white when there is neither.
    inspector_.AddControlRefresh([this, controlId, button, caption] {
        const auto selection = author_.Selection();
        const std::vector<const Json*> targets = DocumentColorTargets(selection.Pointers(), controlId);
        const bool working = UsesWorkingColor(controlId);
        // Reads the colour from the field this control paints on the element, or from "foreground"
        // when the element lacks that field. The fallback passed along is fully transparent for a
        // fill and opaque black for anything else.
        const auto colourOf = [&controlId](const Json& element) {
            const std::string field = InspectorColorField(element, controlId);
            const std::uint32_t drawn = field == "fill" ? 0x00FFFFFFU : 0xFF000000U;
            return Orvane::Rendering::MediaRules::Color(element, element.contains(field) ? field : "foreground", drawn);
        };
        std::uint32_t shown = 0xFFFFFFFFU;
        if (working) {
            // The colour reader takes an element and a field name, so the working colour is
            // wrapped in an object with that one field.
            Json probe = Json::object();
            probe[controlId] = WorkingColor(controlId);
            shown = Orvane::Rendering::MediaRules::Color(probe, controlId, 0xFF000000U);
        } else if (!targets.empty()) {
            shown = colourOf(*targets.front());
        }
        button->Swatch = QBrush(QColor::fromRgba(shown));
        // Targets are compared by the colour they are drawn with, not by their stored values, so a
        // missing value and the same colour written out count as equal. The working colour and an
        // empty selection have nothing to differ from.
        const bool same = working || targets.empty()
            || std::all_of(targets.begin(), targets.end(), [&](const Json* element) { return colourOf(*element) == shown; });
        // The button stays usable with nothing selected as long as it sets the working colour.
        button->setEnabled(working || !targets.empty());
        button->setToolTip(caption + (same ? QString() : QStringLiteral(" · Разные значения")));
        button->update();
    });
    return new PropertyRow(context_, context_.Ziver(id + ".ziver", caption, "", std::nullopt, "caption"), button, false);
}

QWidget* AuthoringControls::Segments(const InspectorRow& row)
{
    const std::string key(row.key);
    const auto options = InspectorOptions(key);
    // The width goes through rounding below, so both 33.25 and 33.33 give segments of 33 pixels.
    const double width = options.size() == 4 ? 33.25 : 33.33;
    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    std::vector<std::pair<std::string, UButton*>> segments;
    for (const InspectorOption& option : options) {
        const std::string value(option.value);
        UButton* segment = context_.Button(AuthoringPrefix + key + "." + value, QString(),
            [this, key, value] {
                // The typed values and the choice run inside one guarded call, in that order, so
                // the alignment is set on elements that already have them.
                services_.Run([&] {
                    inspector_.ApplyFields();
                    author_.Property(key, Json(value), "text");
                });
            },
            std::string(option.icon), "iconToggle", "", 30);
        segment->setToolTip(QString::fromUtf8(option.caption));
        segment->setFixedWidth(static_cast<int>(std::round(width)));
        line->addWidget(segment);
        segments.emplace_back(value, segment);
    }
    line->addStretch(1);
    // The list of values and buttons is captured by copy, since the local one ends with this
    // method. The buttons themselves belong to the widget tree.
    inspector_.AddControlRefresh([this, key, segments] {
        const auto eligible = author_.Eligible();
        const auto targets = InspectorControlTargets(eligible.Pointers(), key);
        const std::optional<std::string> shown = InspectorSegmentValue(targets, key);
        for (const auto& [value, segment] : segments) {
            segment->setEnabled(!targets.empty());
            // With no common value the optional is empty and equals none of the values, so no
            // segment is lit.
            segment->SetSelected(shown == value);
        }
    });
    return new PropertyRow(context_,
        context_.Ziver(AuthoringPrefix + key + ".ziver", QString::fromUtf8(row.caption), "", std::nullopt, "caption"), strip, false);
}

QWidget* AuthoringControls::Font(const InspectorRow& row)
{
    const std::string key(row.key);
    const std::string id = AuthoringPrefix + key;
    // One builder serves both pickers: this flag chooses the list a press opens and the rule by
    // which the button is enabled.
    const bool family = row.control == InspectorControl::FontFamily;
    auto* button = context_.Button(id, QStringLiteral("—"),
        [this, family] {
            ExceptionFence::Guard(context_, &services_.Window(),
                services_.Execute([this, family] { return family ? PickFontFamily() : PickFontFace(); }));
        },
        std::nullopt, "button", "", 32);
    button->Dropdown = true;
    inspector_.AddControlRefresh([this, key, family, button] {
        const auto eligible = author_.Eligible();
        const auto targets = InspectorControlTargets(eligible.Pointers(), key);
        // Faces belong to one family: with several families there is nothing to offer.
        button->setEnabled(!targets.empty() && (family || InspectorSame(targets, "fontFamily")));
        // The text is set even when the button is disabled, so the user still sees what the
        // selection has.
        button->SetZiver(InspectorChoiceText(targets, key));
    });
    return new PropertyRow(context_, context_.Ziver(id + ".ziver", QString::fromUtf8(row.caption), "", std::nullopt, "caption"),
        button, false);
}

QCoro::Task<> AuthoringControls::PickFontFamily()
{
    inspector_.ApplyFields();
    const std::string context = author_.Context();
    std::vector<ChoiceOption> options;
    // The family's name is both the value returned and the caption shown.
    for (std::string& family : TextShaper::Families()) {
        options.push_back({family, family});
    }
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<std::string> chosen = co_await ChoicePicker::PickValue(context_, &services_.Window(), "font", "Шрифт", std::move(options));
    // The controls are checked first, because comparing the context already uses a member. A
    // cancelled list or another context leaves the fonts as they were.
    if (alive.expired() || !chosen || author_.Context() != context) {
        co_return;
    }
    // The old face belongs to the old family, so a face is picked from those of the new one and
    // stored with it.
    std::vector<std::string> faces;
    for (const auto& face : TextShaper::Faces(*chosen)) {
        faces.push_back(face.face);
    }
    const std::string face = InspectorStartingFace(faces, *chosen);
    const std::string& family = *chosen;
    // Family and face are set in the same edit, so one undo takes back both and no element is left
    // with the new family and the old face.
    author_.EditSelected([&family, &face](Json& element) {
        if (InspectorApplies(element.value("kind", std::string()), "fontFamily")) {
            element["fontFamily"] = family;
            element["fontName"] = face;
        }
    });
}

QCoro::Task<> AuthoringControls::PickFontFace()
{
    inspector_.ApplyFields();
    std::string family;
    {
        // The inner block limits the life of the elements and of the pointers into them. The
        // family's name is copied out, so nothing below depends on them while the list is open.
        const auto eligible = author_.Eligible();
        const auto targets = InspectorControlTargets(eligible.Pointers(), "fontFamily");
        // Faces are listed for a single family, so a selection with several ends here, by the same
        // test that disables the button.
        if (!InspectorSame(targets, "fontFamily")) {
            co_return;
        }
        family = targets.front()->value("fontFamily", std::string());
    }
    const std::string context = author_.Context();
    std::vector<ChoiceOption> options;
    for (const auto& face : TextShaper::Faces(family)) {
        options.push_back({face.face, face.face});
    }
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<std::string> chosen
        = co_await ChoicePicker::PickValue(context_, &services_.Window(), "font-face", "Начертание", std::move(options));
    // The faces offered were those of the family read before the wait; if the context has changed
    // since, the chosen one may not fit and is dropped.
    if (alive.expired() || !chosen || author_.Context() != context) {
        co_return;
    }
    // Just the face is stored, as the family stays the same.
    author_.Property("fontName", Json(*chosen));
}

QWidget* AuthoringControls::Styles()
{
    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (const AuthoringStyleToggle& style : AuthoringStyleToggles) {
        // The key is made into a string of its own, which the press handler and the refresh each
        // copy.
        const std::string key = style.key;
        UButton* toggle = context_.Button(AuthoringPrefix + key, QString::fromUtf8(style.text),
            [this, key] {
                // The press goes through the application's command instead of changing the
                // elements here, so the button does what the command of the same id does.
                ExceptionFence::Guard(
                    context_, &services_.Window(), InvokeAuthoringCommand(services_.Commands(), key, &services_.Window()));
            },
            std::string(style.icon), "iconToggle", "", 32);
        toggle->setFixedWidth(33);
        line->addWidget(toggle);
        // The tooltip is made anew at each refresh along with the state, because the command's
        // caption can change while the inspector stays open.
        inspector_.AddControlRefresh([this, key, toggle] {
            // "Полужирный (Ctrl+B)": the chord follows the user's shortcuts.
            const std::string title = services_.Commands().Caption(key);
            toggle->setToolTip(QString::fromStdString(title + " · если начертания нет в шрифте, используется имитация"));
            const auto eligible = author_.Eligible();
            const auto targets = InspectorControlTargets(eligible.Pointers(), key);
            toggle->setEnabled(!targets.empty());
            // Lit when all targets have the style; a mixed selection shows as off. The test for an
            // empty list is needed because all_of is true over no elements, which would light the
            // disabled button.
            toggle->SetSelected(!targets.empty()
                && std::all_of(targets.begin(), targets.end(), [&key](const Json* element) { return InspectorToggleValue(*element, key); }));
        });
    }
    // The stretch takes the spare width, so the buttons stay together at the left.
    line->addStretch(1);
    return new PropertyRow(context_, context_.Ziver("editor.property.styles.ziver", QString(), "", std::nullopt, "caption"), strip, false);
}

}
