// The history-shortened notice's sentence.
#include "appcore/notices/HistoryShortenedText.h"

#include "localization/CountWords.h"

namespace Tamsel {

// Builds the notice around one of two middle sentences: zero or a negative count says undo is
// unavailable, otherwise CountWords picks the word form that agrees with the number.
std::string HistoryShortenedText(std::int64_t steps)
{
    static const std::string one = "шаг";
    static const std::string few = "шага";
    static const std::string many = "шагов";
    const std::string sentence = steps <= 0
        ? std::string("Отмена недоступна")
        : "Отмена доступна только на " + std::to_string(steps) + " " + CountWords::Word(steps, one, few, many);
    return "В этикетке очень большие картинки.\n" + sentence + ". Уменьшите картинки.";
}

}
