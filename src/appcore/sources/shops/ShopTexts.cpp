// Texts of shop goods.
#include "appcore/sources/shops/ShopTexts.h"

#include "localization/CountWords.h"

namespace Tamsel::ShopTexts {

namespace {

// Builds the Russian messages of shop goods from fixed pieces, titles and counts. Joined copies
// its parts into a new string, so the views passed to it, including those of temporary to_string
// results, need to last only for the call. GoodsWord supplies the noun form where a count stands
// before it.
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

}

// The genitive has one plural form, so it is passed for both plural cases: 2 and 5 alike give
// "товаров". The words are static because the result is returned by reference.
const std::string& GoodsWord(std::int64_t count)
{
    static const std::string one = "товара";
    static const std::string many = "товаров";
    return CountWords::Word(count, one, many, many);
}

// The message follows a colon, which is why the texts for a failed load start in lower case.
std::string LoadFailure(std::string_view title, std::string_view message)
{
    return Joined({title, ": ", message});
}

std::string NothingChosen(std::string_view title)
{
    return Joined({"В окне «Товары и характеристики — ", title, "» выберите хотя бы один товар."});
}

std::string Connected(std::string_view marketTitle)
{
    return Joined({marketTitle, ": товары загружены и выбраны для этикетки"});
}

std::string Refreshing(std::string_view title)
{
    return Joined({"Обновление товаров: ", title});
}

std::string BarcodesToChoose(std::int64_t count, std::string_view title)
{
    // A count of 21 reads "для 21 товара", and 5 reads "для 5 товаров".
    return Joined({"Выберите штрихкод для ", std::to_string(count), " ", GoodsWord(count),
        " в окне «Товары и характеристики — ", title, "»."});
}

std::string ChooserTitle(std::string_view title)
{
    return Joined({"Товары и характеристики — ", title});
}

std::string SelectedOf(std::int64_t selected, std::int64_t total)
{
    // For 3 and 12 this gives "Выбрано 3 из 12".
    return Joined({"Выбрано ", std::to_string(selected), " из ", std::to_string(total)});
}

std::string GoodsCaption(std::int64_t selected, std::int64_t total)
{
    return Joined({"Товары · ", std::to_string(selected), " из ", std::to_string(total)});
}

}
