// The program's store over the shipped code rules and the vault of this computer; the store names
// the computer itself.
#include "codes/ProgramCodeStore.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/host/faults/ExpectedFailure.h"

namespace Tamsel {

ProgramCodeStore::ProgramCodeStore(std::string path)
    : services_ {HonestCodeVault::Object(), rules_, nullptr, {}}
    , store_(std::move(path), services_)
    , files_(store_)
{
}

ProgramCodeStore::ProgramCodeStore(std::string path, const HonestCodeStore::Services& services)
    : services_(services), store_(std::move(path), services_), files_(store_)
{
}

std::vector<HonestProduct> ProgramCodeStore::ProductsOrNone()
{
    try {
        return *files_.Products();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        return {};
    }
}

}
