// Loaded code file records: taxpayer numbers, the JSON form and the legacy list.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "appcore/codes/store/HonestFiles.h"

#include "appcore/codes/store/StoreText.h"
#include "appcore/printing/PrintClock.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/WhiteSpaceText.h"
#include "documents/paths/Paths.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Weighted sum modulo 11, with a remainder of 10 turned into 0 by the second modulo. For
// 1234567894 the first nine digits give 279, and 279 % 11 = 4, the last digit. The text must have
// at least as many digits as there are weights.
int InnCheckDigit(std::string_view digits, std::span<const int> weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i] * (digits[i] - '0');
    }
    return sum % 11 % 10;
}

// Compiled once: UTF and Unicode classes so that \b and \s see Cyrillic as the text means it.
class InnPattern {
public:
    InnPattern()
    {
        // The digits must end the text and either start it or follow the word ИНН. Eleven digits
        // match here too; ValidInn turns them down later by length.
        constexpr std::string_view pattern = "(?:^|\\bИНН\\s*[:=]?\\s*)([0-9]{10,12})$";
        int error = 0;
        PCRE2_SIZE offset = 0;
        // The length is passed explicitly, and the UTF flag makes PCRE2 check the text as UTF-8
        // when matching.
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
            PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &error, &offset, nullptr));
        if (!code_) {
            throw InvalidOperationError("Шаблон ИНН не собран");
        }
    }

    // The first group of the first match.
    std::optional<std::string> Find(std::string_view text) const
    {
        // Match data is created for each call, so the shared compiled pattern is only read and
        // Find can stay const.
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
            pcre2_match_data_create_from_pattern(code_.get(), nullptr), &pcre2_match_data_free);
        const int found = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
            match.get(), nullptr);
        // PCRE2 returns one more than the highest group set, so 2 means the digits were captured.
        // No match and errors such as malformed UTF-8 are negative and end here as well.
        if (found < 2) {
            return std::nullopt;
        }
        const PCRE2_SIZE* ranges = pcre2_get_ovector_pointer(match.get());
        // Offsets come in pairs: 0 and 1 bound the whole match, 2 and 3 the first group. They
        // count bytes because the code unit is 8 bits wide, so they fit substr directly.
        return std::string(text.substr(ranges[2], ranges[3] - ranges[2]));
    }

private:
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code_ {nullptr, &pcre2_code_free};
};

// Absent and null are treated alike; a value of another type still throws from get.
std::optional<std::string> OptionalMember(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// MISSING_STRING when absent or null; a member of another type is the JSON layer's type error.
std::string RequiredText(const Json& element, std::string_view name)
{
    const auto found = element.find(name);
    if (found == element.end() || found->is_null()) {
        throw TamselError("MISSING_STRING", std::string(name));
    }
    return found->get<std::string>();
}

// Builds one record from its JSON object, the counterpart of WriteFileRecord. Required texts throw
// when missing, while optional members keep the defaults of HonestFile, so lists written without
// them still load.
HonestFile FileRecordOf(const Json& element)
{
    if (!element.is_object()) {
        throw InvalidDataError("Повреждена запись об источнике кодов");
    }
    const auto keys = element.find("keys");
    if (keys == element.end() || keys->is_null()) {
        throw InvalidDataError("Повреждена запись об источнике кодов");
    }
    HonestFile record;
    record.Id = RequiredText(element, "id");
    record.Name = RequiredText(element, "name");
    try {
        record.Loaded = OffsetDateTime::Parse(RequiredText(element, "loaded"));
    } catch (const InvalidDataError&) {
        // An unreadable date costs only the load time; the record and its codes are kept.
        record.Loaded = {};
    }
    record.Organisation = RequiredText(element, "organisation");
    record.Source = RequiredText(element, "source");
    // Taking the member as an object makes any other JSON type throw instead of being iterated as
    // a list.
    for (const auto& [gtin, list] : keys->get_ref<const Json::object_t&>()) {
        record.Keys.emplace(gtin, list.get<std::vector<std::string>>());
    }
    // Test has three states: an absent or null member leaves it unset, which is not the same as
    // false.
    if (const auto test = element.find("test"); test != element.end() && !test->is_null()) {
        record.Test = test->get<bool>();
    }
    record.Order = OptionalMember(element, "order").value_or("");
    record.Station = OptionalMember(element, "station").value_or("");
    record.Group = OptionalMember(element, "group").value_or("");
    record.Inn = OptionalMember(element, "inn").value_or("");
    // Unset pages differ from an empty map: Refresh compares pages only when the record has a map.
    if (const auto pages = element.find("pages"); pages != element.end() && !pages->is_null()) {
        HonestFile::PageMap map;
        for (const auto& [key, list] : pages->get_ref<const Json::object_t&>()) {
            map.emplace(key, list.get<std::vector<std::int32_t>>());
        }
        record.Pages = std::move(map);
    }
    if (const auto remark = element.find("remark"); remark != element.end()) {
        record.Remark = remark->get<bool>();
    }
    if (const auto count = element.find("pageCount"); count != element.end() && !count->is_null()) {
        record.PageCount = count->get<std::int32_t>();
    }
    return record;
}

void WriteKeyList(std::string& out, const std::vector<std::string>& texts)
{
    out.push_back('[');
    for (bool first = true; const auto& text : texts) {
        // exchange returns the old flag and clears it, so the comma is left out before the first
        // element only.
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        StoreText::Text(out, text);
    }
    out.push_back(']');
}

// Appends one record as a compact object. Names written here must match those FileRecordOf looks
// up, and unset pages, page count and test go out as null, which reads back as unset.
void WriteFileRecord(std::string& out, const HonestFile& record)
{
    const auto text = [&out](std::string_view name, const std::string& value) {
        StoreText::Name(out, name);
        StoreText::Text(out, value);
    };
    out.push_back('{');
    // The third argument marks the first member of an object, which takes no comma before it.
    StoreText::Name(out, "id", true);
    StoreText::Text(out, record.Id);
    text("name", record.Name);
    StoreText::Name(out, "loaded");
    StoreText::Moment(out, record.Loaded);
    text("organisation", record.Organisation);
    StoreText::Name(out, "remark");
    out += record.Remark ? "true" : "false";
    text("inn", record.Inn);
    StoreText::Name(out, "pages");
    if (record.Pages) {
        out.push_back('{');
        for (bool first = true; const auto& [key, pages] : *record.Pages) {
            StoreText::Name(out, key, std::exchange(first, false));
            out.push_back('[');
            for (bool firstPage = true; const auto page : pages) {
                if (!std::exchange(firstPage, false)) {
                    out.push_back(',');
                }
                StoreText::Integer(out, page);
            }
            out.push_back(']');
        }
        out.push_back('}');
    } else {
        out += "null";
    }
    StoreText::Name(out, "pageCount");
    if (record.PageCount) {
        StoreText::Integer(out, *record.PageCount);
    } else {
        out += "null";
    }
    text("source", record.Source);
    StoreText::Name(out, "test");
    out += record.Test ? (*record.Test ? "true" : "false") : "null";
    text("order", record.Order);
    text("station", record.Station);
    text("group", record.Group);
    StoreText::Name(out, "keys");
    out.push_back('{');
    for (bool first = true; const auto& [gtin, keys] : record.Keys) {
        StoreText::Name(out, gtin, std::exchange(first, false));
        WriteKeyList(out, keys);
    }
    // Closes the keys object and then the record itself.
    out += "}}";
}

}

// Files of one taxpayer get the same owner even if their organisation texts differ, provided the
// number is stored or can be found in the text.
std::string HonestFile::Owner() const
{
    if (!Inn.empty()) {
        return Inn;
    }
    auto found = HonestFiles::ManualInn(Organisation);
    return found.empty() ? Organisation : found;
}

std::size_t HonestFile::Total() const
{
    std::size_t total = 0;
    for (const auto& [gtin, keys] : Keys) {
        total += keys.size();
    }
    return total;
}

// The time is cut to whole ticks, the resolution OffsetDateTime holds. Test is set to false rather
// than left unset, and Inn stays empty when the organisation text has no valid number.
HonestFile HonestFiles::Source(const std::string& name, const std::string& organisation, const std::string& sourcePath)
{
    HonestFile record;
    record.Id = Orvane::Core::GuidText::NewCompact();
    record.Name = name;
    record.Loaded = {std::chrono::floor<OffsetDateTime::Ticks>(PrintClock::UtcNow()), std::chrono::minutes {0}};
    record.Organisation = organisation;
    record.Source = sourcePath;
    record.Test = false;
    record.Inn = ManualInn(organisation);
    return record;
}

bool HonestFiles::ValidInn(std::string_view text)
{
    // All zeros need their own test: their weighted sum is 0, so the check digits would match.
    if ((text.size() != 10 && text.size() != 12) || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })
        || std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; })) {
        return false;
    }
    static constexpr std::array<int, 9> Ten {2, 4, 10, 3, 5, 9, 4, 6, 8};
    static constexpr std::array<int, 10> Eleventh {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static constexpr std::array<int, 11> Twelfth {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    if (text.size() == 10) {
        return InnCheckDigit(text, Ten) == text[9] - '0';
    }
    // Twelve digits carry two check digits, and the second sum includes the first check digit. For
    // 123456789047 the sums are 257 and 282, leaving 4 and 7 modulo 11, which are the last two
    // digits.
    return InnCheckDigit(text, Eleventh) == text[10] - '0' && InnCheckDigit(text, Twelfth) == text[11] - '0';
}

std::string HonestFiles::ManualInn(std::string_view organisation)
{
    // Compiled on the first call and shared afterwards; initialisation of a local static is
    // thread-safe, and if the constructor throws, the next call tries again.
    static const InnPattern pattern;
    // Trimming comes first because the pattern is tied to both ends of the text. "Склад ИНН:
    // 1234567894" yields 1234567894, which passes ValidInn; with a wrong last digit the result is
    // empty.
    const auto candidate = pattern.Find(WhiteSpaceText::Trim(organisation));
    return candidate && ValidInn(*candidate) ? *candidate : std::string();
}

// One bad element throws and discards the records decoded before it, so callers get the whole list
// or nothing.
std::vector<HonestFile> HonestFiles::Decode(const Json& array)
{
    std::vector<HonestFile> records;
    for (const auto& element : array) {
        records.push_back(FileRecordOf(element));
    }
    return records;
}

// Appends to out without clearing it, so the array can be written inside a larger JSON text.
void HonestFiles::Encode(std::string& out, const std::vector<HonestFile>& records)
{
    out.push_back('[');
    for (bool first = true; const auto& record : records) {
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        WriteFileRecord(out, record);
    }
    out.push_back(']');
}

// Reads the bytes within a limit, opens them, parses strictly, checks the version and decodes.
// Damaged keeps an unreadable list apart from an absent one, and Refresh refuses to go on when it
// is set.
HonestFiles::Listing HonestFiles::Read(const std::string& path,
    const std::function<std::vector<unsigned char>(std::vector<unsigned char>, const std::string&)>& open)
{
    try {
        auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("Список файлов кодов слишком велик")); };
        auto grew = [] { return std::make_exception_ptr(InvalidDataError("Список файлов кодов изменился")); };
        // The bound on disk allows for the seal, as the file may be larger than its plain content.
        auto bytes = Paths::ReadBounded(path, ListLimit + SealOverhead, tooLarge, grew, {}, true);
        if (!bytes) {
            return {};
        }
        auto plain = open(std::move(*bytes), path);
        // The opened text is held to the bare limit, since the seal's allowance applies only to
        // the bytes on disk.
        if (static_cast<std::int64_t>(plain.size()) > ListLimit) {
            return {{}, true};
        }
        const Orvane::Core::StrictJson::Failures failures {
            [] { return std::make_exception_ptr(InvalidDataError("Список файлов кодов слишком велик")); },
            [](const std::string&) { return std::make_exception_ptr(InvalidDataError("Повторяющееся поле")); },
            [] { return std::make_exception_ptr(InvalidDataError("Не объект")); },
        };
        const Json root = Orvane::Core::StrictJson::ParseObject(
            std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), ListLimit, failures);
        const auto version = root.find("version");
        const auto files = root.find("files");
        // The version is compared as a number, so 1 and 1.0 are both accepted, while the string
        // "1" marks the list as damaged.
        if (version == root.end() || !version->is_number() || version->get<double>() != 1.0 || files == root.end()
            || !files->is_array()) {
            return {{}, true};
        }
        return {Decode(*files), false};
    } catch (const std::exception&) {
        return {{}, true};
    }
}

}
