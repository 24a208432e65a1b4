// The stores a print job is settled in: its own folder, the marking codes with their reprint
// documents, and the counters.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/runs/PrintJobStore.h"

#include <string>

namespace Tamsel {

// References only: the caller keeps the stores alive.
struct PrintJobStores {
    const PrintJobStore& Jobs;
    const HonestCodeStore& Codes;
    const ReprintDocs& Reprints;
    const FieldCounterStore& Counters;
};

// The profile's own stores: print-jobs, honest-codes.json with the program's sealing and rules, the
// reprint documents and field-counters.json. Not copied or moved.
class ProgramJobStores {
public:
    // Those of runtime/profile under the private root.
    ProgramJobStores();
    // Those of another profile folder, as the window's outputs use it.
    explicit ProgramJobStores(const std::string& profileFolder);
    ProgramJobStores(const ProgramJobStores&) = delete;
    ProgramJobStores& operator=(const ProgramJobStores&) = delete;

    PrintJobStores View() const { return {jobs_, codes_, reprints_, counters_}; }

private:
    HonestStoreCodeRules rules_;
    HonestCodeStore::Services services_;
    HonestCodeStore codes_;
    ReprintDocs reprints_;
    FieldCounterStore counters_;
    PrintJobStore jobs_;
};

}
