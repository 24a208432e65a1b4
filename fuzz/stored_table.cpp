// Fuzz target: the stored-table reader over any bytes, with nlohmann's parser as a second opinion on
// the JSON itself. Aborts when the reader fails in any way but its JSON refusal, when it takes text
// nlohmann refuses or calls malformed what nlohmann reads, when a table it gives cannot be written,
// or when writing and reading that table again changes it.
#include "core/services/TamselError.h"
#include "data/library/DataJson.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// nlohmann stops at a NUL byte and skips a byte-order mark; the reader refuses both as JSON.
bool NlohmannReadsItAsWritten(std::string_view bytes)
{
    return bytes.find('\0') == std::string_view::npos && !bytes.starts_with("\xEF\xBB\xBF");
}

bool NlohmannAccepts(std::string_view bytes)
{
    return nlohmann::json::accept(bytes.begin(), bytes.end(), false);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<Tamsel::TableData> table;
    try {
        table = Tamsel::DataJson::ReadStrict(bytes);
    } catch (const Tamsel::JsonParseError& refusal) {
        // A syntax refusal (rather than one of the stored format's) must be one nlohmann agrees with.
        if (std::string_view(refusal.what()).starts_with("Malformed JSON") && NlohmannReadsItAsWritten(bytes)
            && NlohmannAccepts(bytes)) {
            std::abort();
        }
        return 0;
    }
    if (!NlohmannAccepts(bytes)) {
        std::abort();
    }
    if (!table) {
        return 0;
    }
    try {
        table->Validate();
    } catch (const Tamsel::InvalidDataError&) {
        // The library's own check refuses it with its Russian text.
    }
    const std::string written = Tamsel::DataJson::Write(*table);
    const std::optional<Tamsel::TableData> again = Tamsel::DataJson::ReadStrict(written);
    if (!again || Tamsel::DataJson::Write(*again) != written) {
        std::abort();
    }
    return 0;
}
