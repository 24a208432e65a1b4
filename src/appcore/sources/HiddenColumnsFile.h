// The profile file "table-columns.json": per stored table the columns the user hid from the
// label's fields.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tamsel {

class HiddenColumnsFile {
public:
    using Json = Orvane::Core::Json;

    static constexpr const char* FileName = "table-columns.json";
    static constexpr std::int32_t ByteLimit = 1'048'576;
    static constexpr const char* UnknownVersion = "Неизвестная версия файла со столбцами таблиц";
    static constexpr const char* Damaged = "Файл со столбцами таблиц повреждён";

    HiddenColumnsFile() = delete;

    static void Validate(const Json& document);
    // Version 1, nothing hidden.
    static Json Empty();
    // The table's hidden names in stored order; empty when it has no array.
    static std::vector<std::string> Hidden(const Json& document, const std::string& id);
    // The names made distinct (ordinal, first kept) and stored; none left removes the member.
    static void SetHidden(Json& document, const std::string& id, const std::vector<std::string>& names);
    // The columns not hidden, in column order, each name once; all of them when nothing or
    // everything is hidden: a table never offers no column.
    static std::vector<std::string> Visible(const std::vector<std::string>& hidden, const std::vector<std::string>& columns);
    // The same for the table's names as the document holds them.
    static std::vector<std::string> VisibleIn(const Json& document, const std::string& id, const std::vector<std::string>& columns);

private:
    static std::vector<std::string> Shown(const std::unordered_set<std::string_view>& away, const std::vector<std::string>& columns);
};

}
