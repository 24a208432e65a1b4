// The profile file "live-tables.json": per stored table whether its source file is watched and
// when it was last imported, and the problem text a failed refresh leaves on the table.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct ZiverChoice;

class LiveTablesFile {
public:
    using Json = Orvane::Core::Json;

    static constexpr const char* FileName = "live-tables.json";
    static constexpr std::int32_t ByteLimit = 1'048'576;
    static constexpr const char* UnknownVersion = "Неизвестная версия файла живых таблиц";
    static constexpr const char* Damaged = "Файл живых таблиц повреждён";

    LiveTablesFile() = delete;

    // The value file's check: the keys, not the types of an entry's values.
    static void Validate(const Json& document);
    // Version 1, no tables.
    static Json Empty();
    // The table's entry when it is an object.
    static const Json* Entry(const Json& document, const std::string& id);
    // "watch" written when given, "updated" when a stamp (Unix milliseconds) is given.
    static void SetLive(Json& document, const std::string& id, std::optional<bool> watch, std::optional<std::int64_t> stampMs);
    // "updated" when it is an integer above 0.
    static std::optional<std::int64_t> LiveTime(const Json* entry);
    // Whether the table's file is watched: "watch" true.
    static bool Watch(const Json* entry);

    // A refresh failure shown on the table: the message's first sentence, one full stop, then how
    // old the shown data are.
    static std::string ProblemText(const std::string& message, const std::string& shownSince);
    // The main source and the extras, repeats dropped, those with a Google link kept.
    static std::vector<std::string> GoogleTables(
        const ZiverChoice& choice, const std::function<bool(const std::string& id)>& hasGoogleLink);
};

}
