// The print dialog's answer as the system print route's choice.
#include "output/SystemPrintChoice.h"

#include <algorithm>

namespace Tamsel {

bool SystemPrintChoice::OffersRange(const WindowsPrintDialogRequest& request)
{
    return !request.PageNumbersOff && request.PageCount >= 1;
}

WindowsPrintDialogChoice SystemPrintChoice::Of(
    const WindowsPrintDialogRequest& request, const PrintDialogAnswer& answer)
{
    WindowsPrintDialogChoice choice;
    choice.Queue = answer.Queue;
    choice.Copies = answer.Copies;
    // Both tests are needed: a range the dialog never offered is ignored, and the choice keeps its
    // default pages.
    if (answer.PageRange && OffersRange(request)) {
        // OffersRange has ensured PageCount >= 1, so the clamp bounds are in order. With 5 pages,
        // 0 to 9 becomes 1 to 5.
        choice.FromPage = std::clamp(answer.FromPage, 1, request.PageCount);
        choice.ToPage = std::clamp(answer.ToPage, 1, request.PageCount);
    }
    return choice;
}

}
