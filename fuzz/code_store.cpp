// Fuzz target: the marking-code store's reader over any plain bytes (the vault hands unsealed
// bytes through unchanged). Every input must give a content or one of the store's refusals, and a
// content read must be written as a document the reader takes back.
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PlainVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override { return {bytes.begin(), bytes.end()}; }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string&) const override
    {
        return {bytes.begin(), bytes.end()};
    }
};

// Texts of a marking code's length that give a store key (the rules refuse anything shorter: a
// code carries its check parts after the serial).
class Gs1Rules final : public Tamsel::StoreCodeRules {
public:
    std::optional<Code> Parse(std::string_view text, bool) const override
    {
        if (text.size() < 21 || text.size() > 512) {
            return std::nullopt;
        }
        const std::string key = Tamsel::HonestCodeStore::StoredKey(text);
        if (!Tamsel::HonestCodeStore::IsStoredKey(key)) {
            return std::nullopt;
        }
        return Code {std::string(text), key.substr(0, 14), key};
    }
    std::string Refusal(std::string_view) const override { return "не код GS1"; }
};

// A folder of its own, so the folds find no legacy lists beside the store.
const std::string& StorePath()
{
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("fuzz_code_store_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "honest-codes.json").string();
    }();
    return path;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const PlainVault vault;
    static const Gs1Rules rules;
    static const Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC"); }};
    static const Tamsel::HonestCodeStore store(StorePath(), services);
    Tamsel::HonestCodeStore::Parsed parsed;
    try {
        parsed = store.ParseBytes(std::vector<unsigned char>(data, data + size));
    } catch (const Tamsel::InvalidDataError&) {
        return 0;
    } catch (const Tamsel::TamselError& failure) {
        if (failure.Code() != "MISSING_STRING") {
            std::abort();
        }
        return 0;
    }
    const std::string text = Tamsel::HonestCodeStore::DocumentText(*parsed.content);
    // Throws (and so aborts the run) when the writer made what its own reader refuses.
    const auto again = store.ParseBytes(std::vector<unsigned char>(text.begin(), text.end()));
    if (again.content->Products.size() != parsed.content->Products.size()) {
        std::abort();
    }
    return 0;
}
