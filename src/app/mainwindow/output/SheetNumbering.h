// The labels placed on sheet pages numbered for one output: each placement's document replaced by
// its numbered copy, in the order the sheets print them.
#pragma once

#include "core/json/Json.h"

#include <string>
#include <vector>

namespace Tamsel {

class FieldNumbering;

// Static; UI thread only, like the numbering.
class SheetNumbering {
public:
    SheetNumbering() = delete;

    // Page by page, the placements in the order of their keys read as integers: a document that
    // takes numbers (FieldNumbering::Needed) is replaced by its numbered copy. Every placement,
    // numbered or not, is the next copy (the first placement of the first page is copy 1) and is
    // remembered with its page for the reprint journal. A key that is no integer fails with
    // std::invalid_argument, one beyond 32 bits with std::out_of_range.
    static void Number(FieldNumbering& numbering, std::vector<Orvane::Core::Json>& pages);
    // The placement keys of a page's "placements" in ascending cell order; equal cells keep the
    // object's order.
    static std::vector<std::string> CellOrder(const Orvane::Core::Json& placements);
};

}
