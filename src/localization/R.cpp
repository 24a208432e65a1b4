// The program's one source of catalogued user texts and of the user text of any failure.
#include "localization/R.h"

#include "localization/TextCatalogue.h"
#include "localization/TextCatalogueFile.h"
#include "platform/system/KnownFolders.h"

namespace Tamsel {
namespace {

using Orvane::Localization::TextCatalogue;

// A function-local static is made exactly once even when the first uses race.
const TextCatalogue& Catalogue()
{
    static const TextCatalogue catalogue(
        Orvane::Localization::TextCatalogueFile::Read(Orvane::Platform::KnownFolders::Program()));
    return catalogue;
}

}

std::string R::Get(std::string_view key)
{
    return Catalogue().Get(key);
}

std::string R::Error(const std::exception_ptr& failure)
{
    return Catalogue().Error(failure);
}

std::string R::Error(const std::exception& failure)
{
    return Catalogue().Error(failure);
}

}
