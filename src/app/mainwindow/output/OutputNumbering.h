// The numbering of one output run of the window: the profile's counter and marking-code stores and
// the run over them, kept together for the run's life.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/numbering/PictureMarks.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// One run on the UI thread; not copied.
class OutputNumbering {
public:
    // The ids of the code files chosen for the label, or none when its codes are not restricted.
    using ChosenFiles = std::function<std::optional<std::vector<std::string>>(const Orvane::Core::Json& document)>;

    // The stores of the profile folder ("field-counters.json", "honest-codes.json"). With chosen
    // files the run takes a label's codes only from those files, unless the store shares a pool.
    explicit OutputNumbering(const std::string& profileFolder, ChosenFiles chosen = {});
    OutputNumbering(const OutputNumbering&) = delete;
    OutputNumbering& operator=(const OutputNumbering&) = delete;

    FieldNumbering& Run() noexcept { return numbering_; }
    const FieldCounterStore& Counters() const noexcept { return counters_; }
    const HonestCodeStore& Codes() const noexcept { return codes_; }
    // The keys of the GTIN that the chosen files hold together, or none for no restriction.
    std::optional<std::set<std::string, std::less<>>> SelectedMarkKeys(const Orvane::Core::Json& document, std::string_view gtin) const;

private:
    HonestStoreCodeRules rules_;
    HonestCodeStore::Services services_;
    FieldCounterStore counters_;
    HonestCodeStore codes_;
    PictureMarks pictures_;
    ReprintDocs docs_;
    ChosenFiles chosen_;
    FieldNumbering numbering_;
};

}
