// The word tables that decide a dialog's kind.
#include "toolkit/dialogs/Dialogs.h"

#include <array>

namespace Tamsel {
namespace {

using namespace std::string_view_literals;

// Holds the Russian phrases that mark a caption as destructive or a message as an error or a
// warning. The accessors at the end return spans over these constant tables, so nothing is copied
// and the spans stay valid after the call. The sv suffix is needed for the element type to be
// deduced as string_view.
constexpr std::array CarefulWordTable = {
    "Удалить"sv, "Заменить"sv, "Не сохранять"sv, "Очистить"sv, "Сбросить"sv, "Перезаписать"sv,
    "Закрыть без сохранения"sv,
};

// The trailing space in "Не все " is part of the match: "Не все файлы" starts with it, "Не всегда"
// does not.
constexpr std::array ErrorStartTable = {
    "Не удалось"sv,
    "Ошибка"sv,
    "Не получилось"sv,
    "Не всё удалось"sv,
    "Не все "sv,
    "Печать остановилась"sv,
    "Печать не начата"sv,
    "Экспорт не начат"sv,
    "Этикетку нельзя"sv,
    "Сервис ответил непонятно"sv,
    "Неверный ответ сервиса"sv,
};

constexpr std::array WarningStartTable = {
    "Повторная печать недоступна"sv,
    "Это задание нельзя"sv,
    "Принтер задания не найден"sv,
    "Принтер этикеток не настроен"sv,
    "Коды «Честного знака» под вопросом"sv,
    "Положение окон не сохранено"sv,
    "В этикетке очень большие картинки"sv,
    "Часть ячеек"sv,
    "Коды товара изменились"sv,
    "Вкладки восстановлены как копии"sv,
    "Сохраните таблицу как XLSX"sv,
    "Этот вид штрихкода"sv,
    "Размер этикетки не совпадает"sv,
    "Принтер этикеток из настроек"sv,
    "У принтера «"sv,
    "Язык команд принтера"sv,
};

}

std::span<const std::string_view> Dialogs::CarefulWords() { return CarefulWordTable; }
std::span<const std::string_view> Dialogs::ErrorStarts() { return ErrorStartTable; }
std::span<const std::string_view> Dialogs::WarningStarts() { return WarningStartTable; }

}
