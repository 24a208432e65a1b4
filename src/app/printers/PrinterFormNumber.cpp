// The numbers the printer settings form shows, as Russian readers write them.
#include "printers/PrinterForm.h"

#include "sheet/DecimalText.h"

namespace Tamsel {

std::string PrinterForm::Number(double value)
{
    return Orvane::SheetComposition::DecimalText::Culture(value, 2);
}

}
