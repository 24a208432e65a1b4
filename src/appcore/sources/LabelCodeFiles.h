// Which loaded code files a label uses and which products with which counts, worked out from the
// store's files, the label's record and its marking-code fields.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestProduct.h"
#include "appcore/sources/ZiverDataFile.h"
#include "core/json/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::LabelCodeFiles {

// One line per GTIN a label prints codes of.
struct CodeLine {
    std::string Gtin;
    // The product's name, or the GTIN when it has none.
    std::string Name;
    int Free = 0;
    int Loaded = 0;
    bool operator==(const CodeLine&) const = default;
};

// A label's files among the store's, pointing into the list they share: the records hold every key
// of their files, too many to copy at each rebuild of the panel.
struct ChosenFiles {
    std::shared_ptr<const std::vector<HonestFile>> All;
    std::vector<const HonestFile*> Files;
};

// `all`: the store's files with the "earlier" entry, in their order. A record naming files (or
// naming neither files nor GTINs) takes those files; otherwise the files holding one of the
// record's legacy GTINs or a marking-code field's GTIN.
ChosenFiles Files(std::shared_ptr<const std::vector<HonestFile>> all, const std::optional<ZiverChoice>& choice,
    const Orvane::Core::Json& document);

std::vector<std::string> Ids(const ChosenFiles& chosen);
// Whether any of the files can be read again from its file.
bool Refreshable(const ChosenFiles& chosen);

// The ids of the only files a label's codes are taken from; none when any code of the store may
// be: a label without a record, or whose record lists codes but no file.
std::optional<std::vector<std::string>> TakenFrom(const std::optional<ZiverChoice>& choice);

// The files' GTINs first, then the fields' GTINs not listed yet; counts of the first product of
// each GTIN, (GTIN, GTIN, 0, 0) for one the store does not know.
std::vector<CodeLine> Codes(const ChosenFiles& chosen, const Orvane::Core::Json& document,
    const std::vector<HonestProduct>& products);

}
