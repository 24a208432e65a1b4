// The process-wide printer list and queue states over the CUPS spooler.
#include "appcore/printers/PrinterCatalog.h"

#include "appcore/printers/CatalogAnswer.h"
#include "appcore/printers/SpoolerPrinters.h"
#include "platform/spooler/CupsSpooler.h"

namespace Tamsel {
namespace {

using PrinterList = std::vector<Orvane::Print::PrinterDescription>;

// Two function-local answers, one for the printer list and one for the queue states, are made on
// first use and shared by the whole process. Each question creates its own spooler object when it
// runs and drops it afterwards. List and States may start a question and wait, while LastList and
// LastStates only read what is stored.
CatalogAnswer<PrinterList>& ListAnswer()
{
    static CatalogAnswer<PrinterList> answer([] {
        Orvane::Platform::CupsSpooler spooler;
        return SpoolerPrinters::List(spooler);
    });
    return answer;
}

CatalogAnswer<PrinterQueueStates>& StatesAnswer()
{
    static CatalogAnswer<PrinterQueueStates> answer([] {
        Orvane::Platform::CupsSpooler spooler;
        return SpoolerPrinters::States(spooler);
    });
    return answer;
}

}

std::vector<Orvane::Print::PrinterDescription> PrinterCatalog::List()
{
    return ListAnswer().Get(PrinterList {});
}

PrinterQueueStates PrinterCatalog::States()
{
    return StatesAnswer().Get(PrinterQueueStates {});
}

// An empty list means the spooler answered with no printers; an empty optional means it has not
// answered yet.
std::optional<PrinterList> PrinterCatalog::LastList() { return ListAnswer().Last(); }

std::optional<PrinterQueueStates> PrinterCatalog::LastStates() { return StatesAnswer().Last(); }

std::string PrinterCatalog::Platform()
{
    return "Linux (CUPS)";
}

}
