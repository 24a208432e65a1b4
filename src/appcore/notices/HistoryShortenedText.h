// The sentence of the notice shown when very large pictures cut the undo history short.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

// "В этикетке очень большие картинки.\n", then "Отмена недоступна" for no step left or "Отмена
// доступна только на " with the steps and the agreeing word ("21 шаг", "22 шага", "25 шагов"),
// then ". Уменьшите картинки.".
std::string HistoryShortenedText(std::int64_t steps);

}
