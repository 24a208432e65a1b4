// What a caller hands to the print window: the run as the window's rules read it, the label as a
// shared document, how a row's label is made, and the delivery of what the window planned.
#pragma once

#include "appcore/printwindow/PrintWindowInput.h"
#include "core/document/DocumentFields.h"
#include "mainwindow/output/LabelDelivery.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>

namespace Tamsel {

struct PrintWindowCall {
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    // The label, the data row of each label position, the rows chosen, their names, express.
    PrintWindowInput Rules = {};
    // The label itself: its "ziver" gives the label size, its "title" the window's title.
    DocumentPtr Doc = {};
    // The label filled with one row; none: the label itself for every row.
    std::function<DocumentPtr(std::int32_t row)> Row = {};
    // Prints, or writes the PDF; true when delivered.
    std::function<QCoro::Task<bool>(LabelDelivery::Job job)> Deliver = {};
};

}
