// The program's built-in look, and turning the appearance's paint values into drawing objects.
#pragma once

#include "appearance/builtin/BuiltInResources.h"
#include "appearance/elements/PaintValue.h"
#include "appearance/styles/StyleDefaults.h"

#include <QBrush>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

namespace Tamsel {

// The value every element, part, state and property has in the themes "Light", "Dark" and "Gray"
// before the user's profile: the element rules, the resolved reference, the Gray theme's colours and
// the generic defaults, in that order, every colour remapped to the design tokens. Nothing is cached.
class UiDefaults final : public StyleDefaults {
public:
    explicit UiDefaults(BuiltInResources resources);

    // The program's own, over the resource files beside the program, read on the first call. A
    // missing or malformed file fails that call with InvalidDataError (Russian text), and every later
    // call fails the same way.
    static const UiDefaults& Program();
    // Reads and checks the resource files of Program() now, so that a broken installation is told at
    // start rather than when the first window paints: InvalidDataError with the Russian text.
    static void ValidateResources();

    PaintValue Value(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override;
    // The resolved reference holds a value for exactly these arguments.
    bool HasFrozen(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override;

    // A new solid brush whose colour bytes are 255 × each channel rounded half to even. Channels
    // outside 0 to 1 are held to the nearest end, NaN and missing channels count as 0, so that no
    // input gives an invalid colour.
    static QBrush Brush(const PaintValue& paint);

    // Exactly "System" is the program's interface family (PlatformInterfaceFont); any other name is
    // the family of that name.
    static QString Family(const std::string& name, QFont::Weight weight, QFont::Style style);

    // Numeric fields of the editor, the sheet parameters and the token-drawn windows keep their full
    // height in compact windows.
    static bool DesignNumberField(std::string_view elementId);

private:
    PaintValue BaseValue(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const;

    BuiltInResources resources_;
};

}
