// Fuzz target: code lists of any bytes imported into a fresh store with the marking-code rules.
// The first byte chooses a file record, a re-read and the test flag; the rest are lines split at
// line feeds. Every line must become a code or a line error, never a failed import; errors name
// only given lines in order; the store must open afterwards, and the same list imported again must
// find every accepted code repeated and give the same errors.
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PlainVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override { return {bytes.begin(), bytes.end()}; }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string&) const override
    {
        return {bytes.begin(), bytes.end()};
    }
};

const std::filesystem::path& StoreFolder()
{
    static const auto folder = std::filesystem::temp_directory_path() / ("fuzz_code_import_" + std::to_string(::getpid()));
    return folder;
}

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    return lines;
}

std::size_t Entries(const Tamsel::HonestCodeStore::Data& content)
{
    std::size_t count = 0;
    for (const auto& product : content.Products) {
        count += product.Codes.size();
    }
    return count;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const PlainVault vault;
    static const Tamsel::HonestStoreCodeRules rules;
    static const Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC"); }};
    static const Tamsel::HonestCodeStore store((StoreFolder() / "honest-codes.json").string(), services);
    std::filesystem::remove_all(StoreFolder());
    std::filesystem::create_directories(StoreFolder());

    const std::uint8_t mode = data[0];
    const std::vector<std::string> lines = Lines(data + 1, size - 1);
    Tamsel::HonestCodeStore::ImportOptions options;
    if (mode & 1) {
        Tamsel::HonestFile file;
        file.Id = "0123456789abcdef0123456789abcdef";
        file.Name = "codes.txt";
        file.Organisation = "7707083893";
        file.Source = "/home/user/codes.txt";
        file.Remark = (mode & 8) != 0;
        options.File = file;
    }
    if (mode & 2) {
        options.Test = true;
    }
    const Tamsel::HonestImport first = store.Import("codes.txt", lines, options);

    int previous = 0;
    for (const auto& error : first.Errors) {
        if (error.Line <= previous || error.Line > static_cast<int>(lines.size()) || error.Message.empty()) {
            std::abort();
        }
        previous = error.Line;
    }
    if (first.Errors.empty() != first.SkippedLines().empty() || first.Repeated != 0
        || first.AcceptedTotal() + static_cast<int>(first.Errors.size()) > static_cast<int>(lines.size())) {
        std::abort();
    }
    // Read from the file itself, not from the cache of the write; a list that changed nothing
    // wrote nothing.
    const std::size_t stored = std::filesystem::exists(store.Path()) ? Entries(*store.Parse().content) : 0;
    if (stored != static_cast<std::size_t>(first.AcceptedTotal())) {
        std::abort();
    }

    if (mode & 4) {
        options.Refreshed = [](int, int) {};
    }
    const Tamsel::HonestImport again = store.Import("codes.txt", lines, options);
    if (again.AcceptedTotal() != 0 || again.Repeated != first.AcceptedTotal() || again.Errors != first.Errors) {
        std::abort();
    }
    if (std::filesystem::exists(store.Path())) {
        store.Parse();
    }
    return 0;
}
