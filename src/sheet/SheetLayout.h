// Sheet formats and the geometry of a sheet's cell grid, read straight from the composition's JSON.
#pragma once

#include "core/json/JsonFwd.h"
#include "core/measures/MmRect.h"

#include <cstdint>

namespace Orvane::SheetComposition {

struct PageSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const PageSize&, const PageSize&) = default;
};

// Stateless. A format is a page's "template" object; a sheet is the page object holding
// "template" and "landscape". All lengths are millimetres.
class SheetLayout {
public:
    // Geometry of the page as shown: a landscape page is the format transposed over its diagonal.
    static std::int32_t Columns(const Core::Json& sheet);
    static std::int32_t Rows(const Core::Json& sheet);
    static PageSize Page(const Core::Json& sheet);
    // Cells are numbered from 0, row by row; an index outside the grid fails with "Ячейка вне листа".
    static Core::MmRect Cell(const Core::Json& sheet, std::int32_t index);

    // The format record.
    static Core::Json Default();
    static void Validate(const Core::Json& format);
    // Rewrites the four margins so the grid sits in the middle of the page; changes nothing on failure.
    static void Center(Core::Json& format);
    // A new empty page (page version 1) holding a copy of the format, or of Default().
    static Core::Json Empty();
    static Core::Json Empty(const Core::Json& format);
};

}
