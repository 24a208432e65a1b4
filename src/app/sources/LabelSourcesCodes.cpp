// The label's marking-code files and code lines, from the store's loaded files as the cache keeps
// them for the store's generation on disk.
#include "sources/LabelSources.h"

#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/host/faults/ExpectedFailure.h"

namespace Tamsel {

LabelCodeFiles::ChosenFiles LabelSources::ZiverFiles(const Json& document)
{
    if (connections_.Codes == nullptr) {
        return {};
    }
    return LabelCodeFiles::Files(connections_.Codes->Files(), ZiverSources(document.value("id", std::string())), document);
}

std::vector<std::string> LabelSources::DefaultFiles(const Json& document)
{
    return LabelCodeFiles::Ids(ZiverFiles(document));
}

std::vector<LabelCodeFiles::CodeLine> LabelSources::ZiverCodes(const Json& document)
{
    std::shared_ptr<const std::vector<HonestProduct>> products;
    if (connections_.Codes != nullptr) {
        try {
            products = connections_.Codes->Products();
        } catch (...) {
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
        }
    }
    return LabelCodeFiles::Codes(ZiverFiles(document), document, products ? *products : std::vector<HonestProduct>());
}

}
