// The words and messages of shop goods that the windows show, built in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel::ShopTexts {

inline constexpr std::string_view NoKeys = "ключ не найден. Подключите магазин заново";
inline constexpr std::string_view TimedOut = "загрузка товаров прервана: превышено время ожидания. Повторите попытку позже";
inline constexpr std::string_view NoGoods = "в магазине нет товаров.";
inline constexpr std::string_view ChooseAGood = "Выберите хотя бы один товар";

// "товара" for 1, 21, 101…, "товаров" otherwise (genitive after "для").
const std::string& GoodsWord(std::int64_t count);

// A failed load as the message dialog shows it: the connector's title, ": " and the failure.
std::string LoadFailure(std::string_view title, std::string_view message);
// The failure of a store with every product switched off.
std::string NothingChosen(std::string_view title);
// The data panel's line after a shop was connected, with its market title.
std::string Connected(std::string_view marketTitle);
// The data panel's line while a shop's goods load again.
std::string Refreshing(std::string_view title);
// The data panel's line after a refresh left products without a chosen barcode.
std::string BarcodesToChoose(std::int64_t count, std::string_view title);
// The chooser's title.
std::string ChooserTitle(std::string_view title);
// "Выбрано N из M" over a list.
std::string SelectedOf(std::int64_t selected, std::int64_t total);
// The goods tab's caption in the tab switch.
std::string GoodsCaption(std::int64_t selected, std::int64_t total);

}
