// The texts a sheet link or its download is refused with, shown to the user as they are.
#pragma once

namespace Tamsel::SheetMessages {

// Holds the fixed Russian texts that link reading hands back as a message and the download puts
// into its exceptions.
inline constexpr const char* NotALink =
    "Это не ссылка на Google Таблицу. Скопируйте ссылку в «Настройках доступа».";
inline constexpr const char* NoTableId =
    "В ссылке нет номера таблицы. Скопируйте ссылку заново из адресной строки таблицы";
// Also used for a web page in place of the table, a refused redirect target and too many
// redirects.
inline constexpr const char* NoAccess = "Нет доступа к таблице. Откройте доступ «Все, у кого есть ссылка».";
inline constexpr const char* NotFound =
    "Таблица или лист по ссылке не найдены. Скопируйте ссылку заново, открыв нужный лист";
// The figure repeats SheetAnswer::SizeLimit (20 * 1024 * 1024 bytes); change both together.
inline constexpr const char* TooLarge = "Таблица больше 20 МБ. Оставьте в ней только нужные строки и столбцы";
inline constexpr const char* NoData = "В таблице нет данных.";
inline constexpr const char* NotReceived =
    "Не удалось получить таблицу Google. Проверьте ссылку и доступ к таблице, затем попробуйте ещё раз.";
// Also shown when the overall deadline passes.
inline constexpr const char* Offline =
    "Нет доступа к Google Таблице без интернета — подключитесь к сети и повторите загрузку.";

}
