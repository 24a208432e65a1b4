// One question to the built-in look, with the tests its rules are written in.
#include "appearance/builtin/BuiltInQuestion.h"

#include "appearance/builtin/NativeBrush.h"
#include "appearance/builtin/UiDefaults.h"

#include <algorithm>

namespace Tamsel::BuiltIn {

PaintValue Question::Native(std::string_view keys, const PaintValue& fallback) const
{
    return NativeBrush(keys, Theme, fallback);
}

PaintValue Question::Of(const UiDescriptor& element, const std::string& part, const std::string& state) const
{
    return Defaults.Value(element, Theme, part, state, Property);
}

bool Question::In(std::string_view text, std::initializer_list<std::string_view> texts)
{
    return std::ranges::find(texts, text) != texts.end();
}

}
