// Numbering the placements of sheet pages in cell order.
#include "mainwindow/output/SheetNumbering.h"

#include "appcore/numbering/FieldNumbering.h"
#include "print/sheets/PlacementKey.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

// Gives every placed label its copy number and swaps documents that need numbers for numbered
// copies. CellOrder parses the placement keys and sorts on the integers, so "9" comes before "10",
// which a sort on text would reverse. Number walks the pages in that order and writes the results
// back into them, so both the order of pages and the order of keys decide who gets which number.
std::vector<std::string> SheetNumbering::CellOrder(const Json& placements)
{
    std::vector<std::pair<std::int32_t, std::string>> keyed;
    for (const auto& [key, placement] : placements.items()) {
        keyed.emplace_back(Orvane::Print::PlacementKey::Parse(key), key);
    }
    std::ranges::stable_sort(keyed, {}, &std::pair<std::int32_t, std::string>::first);
    std::vector<std::string> keys;
    keys.reserve(keyed.size());
    for (auto& entry : keyed) {
        keys.push_back(std::move(entry.second));
    }
    return keys;
}

void SheetNumbering::Number(FieldNumbering& numbering, std::vector<Json>& pages)
{
    std::int32_t copy = 0;
    // Equal labels in a row share one document, so that the run builds their template once.
    FieldNumbering::DocumentPtr shared;
    for (Json& page : pages) {
        const auto placements = page.find("placements");
        if (placements == page.end() || !placements->is_object()) {
            continue;
        }
        for (const std::string& key : CellOrder(*placements)) {
            Json& placement = (*placements)[key];
            const auto document = placement.find("document");
            if (document != placement.end() && document->is_object() && numbering.Needed(*document)) {
                // The comparison is with the unnumbered document, and only with the latest one:
                // labels A, A, B, A make three shared copies, not two.
                if (!shared || *shared != *document) {
                    shared = std::make_shared<const Json>(*document);
                }
                const FieldNumbering::Values values = numbering.Take(shared);
                placement["document"] = *numbering.Apply(shared, values);
            }
            // Counted outside the condition: if page one holds three labels, page two starts at
            // copy 4 even when none of them took numbers.
            ++copy;
            numbering.RememberPlacement(copy, page, key);
        }
    }
}

}
