// The built-in look known so far, and paint values as the framework's brushes.
#include "appearance/UiDefaults.h"

#include "appearance/BuiltInStyleValues.h"
#include "core/TamselError.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

// 255 × component, rounded half to even: nearbyint under the default rounding mode, which the
// program never changes.
int ColourByte(double component)
{
    if (std::isnan(component)) {
        return 0;
    }
    const double scaled = std::nearbyint(255.0 * std::clamp(component, 0.0, 1.0));
    return static_cast<int>(scaled);
}

}

const UiDefaults& UiDefaults::Program()
{
    static const UiDefaults defaults;
    return defaults;
}

PaintValue UiDefaults::Value(const UiDescriptor& element, const std::string& /*theme*/, const std::string& part,
    const std::string& state, const std::string& property) const
{
    if (property == "color") {
        if (auto value = BuiltInStyleValues::Color(element, part)) {
            return *value;
        }
    }
    throw InvalidOperationError(
        "no built-in style for " + element.Id + " part " + part + " state " + state + " property " + property);
}

bool UiDefaults::HasFrozen(const UiDescriptor& /*element*/, const std::string& /*theme*/, const std::string& /*part*/,
    const std::string& /*state*/, const std::string& /*property*/) const
{
    return false;
}

QBrush UiDefaults::Brush(const PaintValue& paint)
{
    const auto channel = [&paint](std::size_t index) {
        const auto& rgba = paint.Rgba();
        return rgba && index < rgba->size() ? ColourByte((*rgba)[index]) : 0;
    };
    return QBrush(QColor(channel(0), channel(1), channel(2), channel(3)), Qt::SolidPattern);
}

}
