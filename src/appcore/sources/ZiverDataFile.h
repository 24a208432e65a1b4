// The profile file "ziver-data.json": which sources feed each label (by document id) and the record
// of each shop-goods source, with the changes of a label's record as functions on the file's root.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

// A label record as read: a missing or non-array list is empty.
struct ZiverChoice {
    std::string Main;
    std::vector<std::string> Extra;
    std::vector<std::string> Files;
    std::vector<std::string> Codes;

    friend bool operator==(const ZiverChoice&, const ZiverChoice&) = default;
};

// What a change of a label's sources asks for.
struct SourceSelection {
    std::string Main;
    std::vector<std::string> Extra;
    std::vector<std::string> Files;

    friend bool operator==(const SourceSelection&, const SourceSelection&) = default;
};

class ZiverDataFile {
public:
    using Json = Orvane::Core::Json;
    using DefaultFiles = std::function<std::vector<std::string>()>;
    using SamePath = std::function<bool(const std::string& a, const std::string& b)>;
    using FileExists = std::function<bool(const std::string& path)>;

    static constexpr const char* FileName = "ziver-data.json";
    static constexpr std::int32_t ByteLimit = 1'048'576;
    static constexpr const char* UnknownVersion = "Неизвестная версия файла с данными этикеток";
    static constexpr const char* Damaged = "Файл с данными этикеток повреждён";

    ZiverDataFile() = delete;

    // The value file's check; invalid-data failures.
    static void Validate(const Json& root);
    // Version 1, no labels, no markets.
    static Json Empty();
    // The node's elements when it is an array, else none; an element that is no string fails.
    static std::vector<std::string> Strings(const Json* node);

    // The label record of the document id; none when absent or no object.
    static std::optional<ZiverChoice> Sources(const Json& root, const std::string& id);
    // A label record (an object) read.
    static ZiverChoice Read(const Json& record);
    // The record rewritten: "codes", "legacyId" and "path" kept, extras without the main and
    // without repeats, files without repeats; `tabPath` fills a missing "path"; `today` marks it
    // used.
    static void SetSources(Json& root, const std::string& id, const SourceSelection& sources,
        const std::optional<std::string>& tabPath, const std::string& today);
    // The source made the main one, the former main kept among the extras.
    static SourceSelection MainSourceChange(
        const std::optional<ZiverChoice>& choice, const std::string& sourceId, const DefaultFiles& defaultFiles);
    // What a template saved from a label takes of it.
    static SourceSelection TemplateSources(const std::optional<ZiverChoice>& choice, const DefaultFiles& defaultFiles);

    // The record of `from` copied (or a fresh one made) under `to`, "legacyId" set when split and
    // "path" when given. False when nothing was changed (no record to copy and no split).
    static bool CopyRecord(Json& root, const std::string& from, const std::string& to,
        const std::optional<std::string>& path, bool split, bool copy, const std::string& today);
    // False when there was no record.
    static bool DiscardRecord(Json& root, const std::string& id);
    // A source gone from the library: its market record dropped and no label's main any more; the
    // extras and code files of the labels stay as they are.
    static void ForgetSource(Json& root, const std::string& id);
    // A source stored again under a new id: the market record of `from` dropped and every label
    // whose main it was now has `to` as its main.
    static void ReplaceSource(Json& root, const std::string& from, const std::string& to);
    // "path" stored once: false when there is no record or it has a path already.
    static bool RememberPath(Json& root, const std::string& id, const std::string& path);
    // The day the label was last opened or its sources set; false when no record or already today.
    static bool MarkOpened(Json& root, const std::string& id, const std::string& today);

    // The first record split from `id` for the file at `path`: its key, or none.
    static std::optional<std::string> SplitRecord(
        const Json& root, const std::string& id, const std::string& path, const SamePath& samePath);
    // The record's "path", or none.
    static std::optional<std::string> BoundPath(const Json& root, const std::string& id);

    // Records nobody needs dropped until the root's compact text fits the limit: first those whose
    // file is gone, then those not opened for longest; never a kept id. Gives how many went; the
    // root may still be over the limit when the kept records alone are.
    static std::size_t FitUnderLimit(Json& root, const std::set<std::string>& kept, const FileExists& fileExists,
        std::size_t limit = ByteLimit);
};

}
