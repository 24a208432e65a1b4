// The user's texts of the command flow's endings.
#include "appcore/route/ZiverPrintProblem.h"

namespace Tamsel {

// Pairs each kind with a fixed Russian wording; the functions that take a message or wording
// append it unchanged after a colon.
ZiverPrintProblem ZiverPrintProblem::Stopped()
{
    return {ZiverPrintProblemKind::Stopped, "печать остановлена"};
}

ZiverPrintProblem ZiverPrintProblem::PrinterLost()
{
    return {ZiverPrintProblemKind::PrinterLost, "нет связи с принтером"};
}

ZiverPrintProblem ZiverPrintProblem::LabelNotPrepared(std::int32_t label, std::string_view message)
{
    // The number is shown as given, without a print's Offset: label 3 reads "этикетку 3" even when
    // earlier labels were printed before this flow.
    return {ZiverPrintProblemKind::LabelNotPrepared,
        "не удалось подготовить этикетку " + std::to_string(label) + ": " + std::string(message)};
}

ZiverPrintProblem ZiverPrintProblem::Undelivered(std::string_view wording)
{
    return {ZiverPrintProblemKind::Undelivered, "не удалось передать принтеру: " + std::string(wording)};
}

ZiverPrintProblem ZiverPrintProblem::NotSent(std::string_view wording)
{
    return {ZiverPrintProblemKind::NotSent, "не отправлено: " + std::string(wording)};
}

}
