// Element descriptors as the per-window context makes them.
#include "toolkit/UiContext.h"

#include "core/Utf16.h"

#include <algorithm>

namespace Tamsel {
namespace {

constexpr std::size_t MaxNameUnits = 120;

}

UiDescriptor UiContext::Describe(const std::string& id, const std::string& name, const std::string& family,
    const std::string& role, const std::optional<std::string>& parent)
{
    std::string oneLine = name;
    std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');

    UiDescriptor descriptor;
    descriptor.Id = id;
    descriptor.Window = id.substr(0, id.find('.'));
    descriptor.Name = Orvane::Core::Utf16::Prefix(oneLine, MaxNameUnits);
    descriptor.Family = family;
    descriptor.Role = role;
    descriptor.Parent = parent;
    descriptor.BackgroundOwner = parent;
    return descriptor;
}

}
