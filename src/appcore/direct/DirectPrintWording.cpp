// Texts of a stopped direct run and a lost printer.
#include "appcore/direct/DirectPrintWording.h"

#include "appcore/route/ZiverPrinterRoute.h"

namespace Tamsel {

std::string DirectPrintWording::Stopped(std::int32_t handed, std::int32_t total, const ZiverPrintProblem& problem)
{
    std::string text = "Печать остановилась.\n";
    // With nothing handed the count is left out. For 3 of 10 the line begins "Передано принтеру: 3
    // из 10. " and the explanation follows on the same line.
    if (handed > 0) {
        text += "Передано принтеру: " + std::to_string(handed) + " из " + std::to_string(total) + ". ";
    }
    std::string explained = ZiverPrinterRoute::Explain(problem);
    const auto end = explained.find_last_not_of(" \t\r\n");
    // Cuts trailing blanks and line ends only. An explanation made of nothing else finds no end,
    // so erasing from 0 empties it.
    explained.erase(end == std::string::npos ? 0 : end + 1);
    return text + explained;
}

std::string DirectPrintWording::Lost(bool nothingLeft)
{
    // The second text asks the user to clear the queue, because jobs left there print once the
    // printer is connected again.
    return nothingLeft ? "Нет связи с принтером.\nПроверьте питание и кабель."
                       : "Нет связи с принтером.\nЗадания остались в очереди принтера и напечатаются после "
                         "подключения. Удалите их в очереди принтера.";
}

}
