// What a caller hands to the print window: the label, the data row printed at each label position,
// how a row's label is made and named, and the delivery of what the window planned.
#pragma once

#include "core/document/DocumentFields.h"
#include "mainwindow/output/LabelDelivery.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

struct PrintWindowInput {
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    // Its "ziver" gives the label size, its "title" the window's title.
    DocumentPtr Doc = {};
    // One entry per label position: the data row printed there (rows may repeat, -1 for none).
    std::vector<std::int32_t> ZiverRows = {};
    // The rows chosen in the print screen's side list; none until it exists.
    std::set<std::int32_t> SelectedRows = {};
    // The row's name under the preview; empty for none.
    std::function<std::string(std::int32_t row)> RowName = {};
    // The label filled with one row; none: the label itself for every row.
    std::function<DocumentPtr(std::int32_t row)> Row = {};
    // Opened for the current label alone: no choice of selected rows.
    bool Express = false;
    // Prints, or writes the PDF; true when delivered.
    std::function<QCoro::Task<bool>(LabelDelivery::Job job)> Deliver = {};
};

}
