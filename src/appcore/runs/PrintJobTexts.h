// What the offers of an unfinished print job say, and the reading of the last whole label of a
// cut batch.
#pragma once

#include "appcore/runs/PrintJob.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::PrintJobTexts {

// The lead (a stop's explanation, or empty), then "Задание «…» от dd.MM.yyyy HH:mm: отправлено
// принтеру N из M. Осталось отпечатать K.", counts grouped as in Russian.
std::string Offer(const PrintJob& job, const std::string& lead);
// "Закрыть задание печати?\nОставшиеся K шт. не будут напечатаны."
std::string CloseQuestion(const PrintJob& job);
// The cut batch's question; each label number followed by its counter numbers when the job has any.
std::string Flight(const PrintJob& job, std::int32_t first, std::int32_t last);
// The queue, its "_" shown as spaces, in the printer-not-found message.
std::string PrinterMissing(const std::string& queue);

// The hint of the last-label form: by the job's first counter, else by the label's place in the job.
std::string LastHint(const PrintJob& job, std::int32_t first, std::int32_t last);
// The last whole label (0 to last) for the answer, or none when it is not one of this batch.
std::optional<std::int32_t> ReadLast(const PrintJob& job, std::int32_t first, std::int32_t last, const std::string& answer);

}
