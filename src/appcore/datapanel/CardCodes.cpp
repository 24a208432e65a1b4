// The marking-code store's answer read for the data cards.
#include "appcore/datapanel/CardCodes.h"

#include "appcore/codes/store/StoreAnswer.h"
#include "appcore/datapanel/LabelTables.h"

namespace Tamsel {

// Serves label lines from the callback, an unset one giving an empty list, and asks for the store
// answer anew on each call; that callback must be set and must not return null.
std::vector<LabelCodeProduct> StoreCardCodes::LabelCodes(const Orvane::Core::Json& document) const
{
    return lines_ ? LabelTables::Safe([&] { return lines_(document); }) : std::vector<LabelCodeProduct>();
}

std::vector<HonestProduct> StoreCardCodes::Products() const
{
    return answer_()->Products();
}

std::optional<std::string> StoreCardCodes::FirstFree(std::string_view gtin) const
{
    return answer_()->FirstFree(gtin);
}

}
