// The order's fixed tables and its small texts: product groups, release methods, the typed GTIN's
// check, the short id, the code file's name, completeness and the state shown to the user.
#include "appcore/markingsystem/HonestOrders.h"

#include "appcore/printing/PrintClock.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Tamsel::CodeOrders {
namespace {

// A group's Code is both sent to the station and saved in the order, so changing one here would
// part it from orders already listed.
const std::array<HonestOrders::Group, 12> GroupTable {{
    {"lp", "Лёгкая промышленность (одежда, бельё)", 10},
    {"shoes", "Обувь", 1},
    {"perfumery", "Парфюмерия", 9},
    {"chemistry", "Косметика, бытовая химия и гигиена", 46},
    {"toys", "Игры и игрушки для детей", 34},
    {"radio", "Радиоэлектронная продукция", 36},
    {"gadgets", "Ноутбуки и смартфоны", 72},
    {"bio", "БАДы и специализированное питание", 23},
    {"petfood", "Корма для животных", 26},
    {"tires", "Шины", 7},
    {"bicycle", "Велосипеды", 11},
    {"water", "Упакованная вода", 16},
}};

// "REMARK" is also compared by name when an order's codes are imported.
const std::array<HonestOrders::Release, 3> ReleaseTable {{
    {"PRODUCTION", "Произведён в России"},
    {"IMPORT", "Ввезён в Россию"},
    {"REMARK", "Перемаркировка"},
}};

// True for empty text, so callers check the length as well.
bool AsciiDigits(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}

std::span<const HonestOrders::Group> HonestOrders::Groups()
{
    return GroupTable;
}

std::span<const HonestOrders::Release> HonestOrders::Releases()
{
    return ReleaseTable;
}

// Returns the problem to show, or nothing when the number is good. The trimmed text is written to
// normalised even when it is refused.
std::optional<std::string> HonestOrders::GtinProblem(std::string_view typed, std::string& normalised)
{
    normalised = WhiteSpaceText::Trim(typed);
    // A leading zero turns 4600000000008 into 04600000000008. The check digit stays valid, since
    // its weights are counted from the right.
    if (normalised.size() == 13 && AsciiDigits(normalised)) {
        normalised.insert(normalised.begin(), '0');
    }
    if (normalised.size() != 14 || !AsciiDigits(normalised)) {
        return "GTIN — 14 цифр (или 13 цифр штрихкода EAN-13). Проверьте номер в Национальном каталоге.";
    }
    if (!Orvane::Barcode::Gs1ElementStrings::CheckDigitValid(normalised)) {
        return "Неверная контрольная цифра GTIN. Проверьте номер в Национальном каталоге.";
    }
    return std::nullopt;
}

std::string HonestOrders::Short(std::string_view text)
{
    // Counts bytes and keeps shorter text whole. In a provisional id the "?" takes one of the
    // eight places.
    return std::string(text.substr(0, 8));
}

std::string HonestOrders::FileName(const Order& order)
{
    using namespace std::chrono;
    // The offset is applied before the day is cut, so 22:30 UTC on 31 May with three hours added
    // gives 01.06.
    const sys_seconds instant = floor<seconds>(sys_time<milliseconds>(milliseconds(order.At)));
    const year_month_day date(floor<days>(instant + PrintClock::LocalOffset(instant)));
    char day[16];
    std::snprintf(day, sizeof day, "%02u.%02u.%04d", static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
        static_cast<int>(date.year()));
    return "Заказ " + Short(order.Id) + " от " + day;
}

bool HonestOrders::Done(const Order& order)
{
    // An order for zero codes is never done; receiving more than ordered still is.
    return order.Quantity > 0 && order.Received >= order.Quantity;
}

// The order of the checks matters: an unknown or rejected order is named before its counts are
// looked at, and a full order with rejected codes falls through to "Получен частично".
std::string HonestOrders::StateText(const Order& order)
{
    if (order.State == "UNKNOWN") {
        return UnknownText;
    }
    if (order.State == "REJECTED") {
        return "Отклонён";
    }
    if (Done(order) && order.Rejected == 0) {
        return "Получен";
    }
    if (order.Received > 0) {
        return "Получен частично";
    }
    // Reached only when no codes were received, so a closed order that has some shows as partly
    // received.
    if (order.State == "EXHAUSTED" || order.State == "CLOSED") {
        return "Закрыт";
    }
    return "В обработке";
}

}
