// The program's one marking-code store, "runtime/profile/honest-codes.json" under the private root,
// with the code rules and the sealing it runs on, and the loaded-file lists kept per store generation.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/codes/store/StoreCodeRules.h"

#include <string>
#include <vector>

namespace Tamsel {

// Made once by the main window; tests make one over their own path and services.
class ProgramCodeStore {
public:
    // The store at this path ("honest-codes.json" of the window's profile folder).
    explicit ProgramCodeStore(std::string path);
    ProgramCodeStore(std::string path, const HonestCodeStore::Services& services);
    ProgramCodeStore(const ProgramCodeStore&) = delete;
    ProgramCodeStore& operator=(const ProgramCodeStore&) = delete;

    const HonestCodeStore& Store() const noexcept { return store_; }
    LoadedFilesCache& Files() noexcept { return files_; }
    // The store's product lines; none when it cannot be read.
    std::vector<HonestProduct> ProductsOrNone();

private:
    HonestStoreCodeRules rules_;
    HonestCodeStore::Services services_;
    HonestCodeStore store_;
    LoadedFilesCache files_;
};

}
