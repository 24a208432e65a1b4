// The print verb's arguments: options read in pairs, compared exactly, each value checked.
#include "appcore/autoprint/AutoPrintCommandLine.h"

#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel::AutoPrintCommandLine {

namespace {

// Decimal digits only (no sign, blank or separator), leading zeros allowed as a plain number
// parse allows them; none when the text is no count of copies in range.
std::optional<std::int32_t> Copies(const std::string& value)
{
    // The empty text needs its own test, because all_of is true for an empty range.
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // For zeros alone the search finds nothing and returns npos; min turns that into the size, so
    // substr gives an empty text instead of throwing. "007" becomes "7" and "000" becomes "".
    const std::string digits = value.substr(std::min(value.find_first_not_of('0'), value.size()));
    // Four digits hold the limit; more could only overflow the count.
    if (digits.size() > 4) {
        return std::nullopt;
    }
    // No digits left means the value was all zeros; stoi would throw on the empty text, so it is
    // taken as 0 and refused by the range check below.
    const std::int32_t copies = digits.empty() ? 0 : std::stoi(digits);
    if (copies < 1 || copies > CopiesLimit) {
        return std::nullopt;
    }
    return copies;
}

// Trimming serves only the test for a blank id. The length counts the whole value in UTF-16 units,
// outer white space included, and Read stores the id untrimmed.
bool UsableJobId(const std::string& value)
{
    return !WhiteSpaceText::Trim(value).empty() && Orvane::Core::Utf16::Length(value) <= JobIdLimit;
}

// The refusal names the option and not its value, so an unknown option and a known one with a bad
// value read the same.
std::string BadCommand(const std::string& option)
{
    return "Неверная команда: «" + option + "».\n" + ExampleLine();
}

}

const std::string& ExampleLine()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::string line =
        "Пример: ziver-quorin print --ziver \"Товар 58x40.ov\" --data \"заказ.csv\" --printer \"Xprinter XP-365B\" "
        "[--copies 2]";
    return line;
}

const std::string& Usage()
{
    static const std::string text
        = "Печать этикеток без окна программы: по этикетке на строку данных, на принтер этикеток, настроенный в "
          "программе.\n"
          "\n"
          "Использование: ziver-quorin print --ziver ЭТИКЕТКА.ov --data ДАННЫЕ --printer ПРИНТЕР [--copies N] "
          "[--job-id НОМЕР]\n"
          "\n"
          "  --ziver ЭТИКЕТКА.ov   файл этикетки\n"
          "  --data ДАННЫЕ         таблица CSV или JSON; столбец «Количество» задаёт число этикеток строки\n"
          "  --printer ПРИНТЕР     очередь печати принтера этикеток\n"
          "  --copies N            копий каждой этикетки, от 1 до 1000 (по умолчанию 1)\n"
          "  --job-id НОМЕР        номер задания: повтор с тем же номером не печатает этикетки второй раз\n"
          "\n"
          "Коды выхода: 0 — отправлено на печать, 1 — неверная команда, 2 — нет файла, 3 — данные нельзя "
          "напечатать, 4 — принтер не найден или не настроен, печать прервана или не закончилась вовремя.\n"
        + ExampleLine();
    return text;
}

// Looks only where Read expects an option name, at indexes 1, 3, 5 and so on. In "print --data
// --help" the last word is the value of --data and does not count.
bool AsksForUsage(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        if (arguments[i] == "--help") {
            return true;
        }
    }
    return false;
}

// Gives either the filled order or the text of the refusal. The first bad option ends the reading,
// before missing options are looked for. An option given twice keeps its last value, and --help is
// refused here like any unknown option, so AsksForUsage has to be asked separately.
std::variant<AutoPrintOrder, std::string> Read(const std::vector<std::string>& arguments)
{
    AutoPrintOrder order;
    // Optionals tell an option that was never given from one given an empty text; only the first
    // counts as missing at the end.
    std::optional<std::string> ziver;
    std::optional<std::string> data;
    std::optional<std::string> printer;
    // Index 0 holds the verb; from there each step takes an option and its value together.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        // An option that ends the line has the empty text as its value.
        const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
        if (option == "--job-id") {
            if (!UsableJobId(value)) {
                return BadCommand(option);
            }
            order.JobId = value;
        } else if (option == "--ziver") {
            ziver = value;
        } else if (option == "--data") {
            data = value;
        } else if (option == "--printer") {
            printer = value;
        } else if (option == "--copies") {
            const std::optional<std::int32_t> copies = Copies(value);
            if (!copies) {
                return BadCommand(option);
            }
            // Without --copies this line is not reached and the order keeps the count it was
            // created with.
            order.Copies = *copies;
        } else {
            return BadCommand(option);
        }
    }
    // The job id and the copies are not asked for here, since a command may leave them out.
    if (!ziver || !data || !printer) {
        return "Не хватает частей команды.\n" + ExampleLine();
    }
    order.Ziver = *ziver;
    order.Data = *data;
    order.Printer = *printer;
    return order;
}

}
