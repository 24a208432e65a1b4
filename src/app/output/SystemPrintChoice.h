// What the closed print dialog left on its printer, turned into the choice the system print route
// prints by. No Qt here, so that every case is tested without showing a dialog.
#pragma once

#include "appcore/systemprint/WindowsPrint.h"

#include <cstdint>
#include <string>

namespace Tamsel {

// The dialog's answer as its printer holds it after the user accepted it.
struct PrintDialogAnswer {
    std::string Queue;
    // The user chose "pages from … to …"; otherwise every page.
    bool PageRange = false;
    // 1-based and inclusive, as the dialog numbers pages; meaningful only with PageRange.
    std::int32_t FromPage = 0;
    std::int32_t ToPage = 0;
    std::int32_t Copies = 1;
};

class SystemPrintChoice {
public:
    SystemPrintChoice() = delete;

    // Whether the dialog offers a page range for the request: not when page numbers are off, nor
    // for a request without pages.
    static bool OffersRange(const WindowsPrintDialogRequest& request);

    // The choice of the answer: its range only when one was offered, clamped to the request's pages.
    static WindowsPrintDialogChoice Of(const WindowsPrintDialogRequest& request, const PrintDialogAnswer& answer);
};

}
