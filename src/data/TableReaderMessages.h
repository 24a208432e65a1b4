// The user texts of the table readers that more than one step gives.
#pragma once

namespace Tamsel::TableReaderMessages {

inline constexpr const char* CsvTooLarge = "Таблица CSV слишком велика для импорта. Пределы — 64 МиБ на файл и 128 МиБ на "
                                           "обработку данных. Уменьшите число строк или разделите файл на части.";

}
