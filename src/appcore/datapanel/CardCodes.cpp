// The marking-code store read for the data cards.
#include "appcore/datapanel/CardCodes.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/datapanel/LabelTables.h"

namespace Tamsel {

std::vector<LabelCodeProduct> StoreCardCodes::LabelCodes(const Orvane::Core::Json& document) const
{
    return lines_ ? LabelTables::Safe([&] { return lines_(document); }) : std::vector<LabelCodeProduct>();
}

std::vector<HonestProduct> StoreCardCodes::Products() const
{
    return LabelTables::Safe([this] { return *files_.Products(); });
}

std::optional<std::string> StoreCardCodes::FirstFree(std::string_view gtin) const
{
    // Peek fails with the shortage text when the product has no free code: that reads as none.
    const std::vector<std::string> codes = LabelTables::Safe([&] { return files_.Store().Peek(gtin, 1); });
    return codes.empty() ? std::nullopt : std::optional<std::string>(codes.front());
}

}
