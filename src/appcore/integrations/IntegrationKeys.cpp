// The key values of one integration connection.
#include "appcore/integrations/IntegrationKeys.h"

#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

namespace Tamsel {

// Orders field names by UTF-16 code units, looks values up trimmed, and prints a key set as its
// fixed hidden text.
bool IntegrationKeys::OrdinalLess::operator()(std::string_view a, std::string_view b) const
{
    return Orvane::Core::Utf16::CompareOrdinal(a, b) < 0;
}

IntegrationKeys::IntegrationKeys(Values values, std::string shop)
    : values_(std::move(values)), shop_(std::move(shop))
{
}

std::string IntegrationKeys::operator[](std::string_view field) const
{
    // The comparator is transparent, so the view is searched without building a string.
    const auto found = values_.find(field);
    // The map keeps the untrimmed value.
    return found == values_.end() ? std::string() : std::string(WhiteSpaceText::Trim(found->second));
}

std::ostream& operator<<(std::ostream& stream, const IntegrationKeys& keys)
{
    return stream << keys.ToString();
}

}
