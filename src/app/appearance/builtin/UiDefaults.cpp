// The program's built-in look, and turning the appearance's paint values into drawing objects.
#include "appearance/builtin/UiDefaults.h"

#include "appearance/builtin/BuiltInQuestion.h"
#include "appearance/builtin/DesignTokenRules.h"
#include "appearance/builtin/ElementRules.h"
#include "appearance/builtin/GenericDefaults.h"
#include "appearance/builtin/GrayValues.h"
#include "appearance/builtin/PlatformInterfaceFont.h"
#include "rendering/text/ResourceFolder.h"
#include "toolkit/colours/DesignTokens.h"

#include <QColor>

namespace Tamsel {

UiDefaults::UiDefaults(BuiltInResources resources)
    : resources_(std::move(resources))
{
}

const UiDefaults& UiDefaults::Program()
{
    // A load that throws leaves the static unmade, so the next call reads the files again and fails
    // the same way while they stay broken.
    static const UiDefaults defaults(BuiltInResources::Load(Orvane::Rendering::ResourceFolder::ProgramFolder()));
    return defaults;
}

void UiDefaults::ValidateResources()
{
    // The result is dropped because the call is made for its load; after a success, later calls
    // find the object ready.
    Program();
}

PaintValue UiDefaults::Value(const UiDescriptor& element, const std::string& theme, const std::string& part,
    const std::string& state, const std::string& property) const
{
    PaintValue base = BaseValue(element, theme, part, state, property);
    // The remap sits here, after the whole chain, so a colour is remapped whichever rule or stored
    // value gave it. Numbers, texts and flags pass through, as does a colour under a property
    // other than "color".
    if (property == "color" && base.Rgba()) {
        return PaintValue::Color(DesignTokens::Remap(theme, part, *base.Rgba()));
    }
    return base;
}

// The first source that answers wins, so the order of the steps is the precedence. Moving a step
// changes which value is seen wherever two sources answer the same question.
PaintValue UiDefaults::BaseValue(const UiDescriptor& element, const std::string& theme, const std::string& part,
    const std::string& state, const std::string& property) const
{
    const BuiltIn::Question question {*this, resources_.Palette, element, theme, part, state, property};
    if (BuiltIn::Answer answer = BuiltIn::ElementRulesA(question)) {
        return std::move(*answer);
    }
    // A stored value yields to the first rule group but overrides the second and third groups, the
    // Gray colours and the generic default.
    if (const PaintValue* stored = resources_.Reference.Find(ResolvedReference::Key(theme, element.Id, part, state, property))) {
        return *stored;
    }
    if (BuiltIn::Answer answer = BuiltIn::ElementRulesB(question)) {
        return std::move(*answer);
    }
    // The service and sheet-grid families draw on the canvas and the sheet, not on the window's greys.
    if (question.Gray() && question.Colour() && element.Family != "service" && element.Family != "sheetGrid") {
        // Gray colour questions outside the two families end here. The third rule group therefore
        // meets the Gray theme only for those families or for properties that are not colours.
        return BuiltIn::GrayValue(question);
    }
    if (BuiltIn::Answer answer = BuiltIn::ElementRulesC(question)) {
        return std::move(*answer);
    }
    // The last step returns a plain value rather than an optional answer, so every question that
    // gets this far is settled.
    return BuiltIn::GenericDefault(question);
}

bool UiDefaults::HasFrozen(const UiDescriptor& element, const std::string& theme, const std::string& part,
    const std::string& state, const std::string& property) const
{
    // Builds the same key as BaseValue but looks in the reference alone, without running any
    // rules.
    return resources_.Reference.Find(ResolvedReference::Key(theme, element.Id, part, state, property)) != nullptr;
}

QBrush UiDefaults::Brush(const PaintValue& paint)
{
    // The index is checked against the stored count, so a short colour reads as 0 beyond its end.
    // {1, 0.5, 0} gives 255, 128 and 0 with alpha 0, which is fully transparent; a value holding
    // no colour gives 0 for all four.
    const auto channel = [&paint](std::size_t index) {
        const auto& rgba = paint.Rgba();
        return rgba && index < rgba->size() ? static_cast<int>(PaintValue::ChannelByte((*rgba)[index])) : 0;
    };
    return QBrush(QColor(channel(0), channel(1), channel(2), channel(3)), Qt::SolidPattern);
}

QString UiDefaults::Family(const std::string& name, QFont::Weight weight, QFont::Style style)
{
    // The comparison is exact, so "system" is taken as an ordinary family name.
    if (name == "System") {
        return PlatformInterfaceFont::Family(weight, style);
    }
    return QString::fromStdString(name);
}

bool UiDefaults::DesignNumberField(std::string_view elementId)
{
    // The dot belongs to each prefix: "editor.size" matches, while "editorial.size" goes on to the
    // window test below.
    if (elementId.starts_with("editor.") || elementId.starts_with("sheets.parameters.")) {
        return true;
    }
    // The window is the text before the first dot. Without a dot, find gives npos and substr keeps
    // the whole id.
    return BuiltIn::IsDesignWindow(elementId.substr(0, elementId.find('.')));
}

}
