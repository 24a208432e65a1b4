// Reading the store file: size and link checks, opening the seal, the streamed read and the
// steps over the members kept as nodes, then the folds that upgrade old files.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreReading.h"
#include "appcore/codes/store/StoreSax.h"
#include "documents/paths/Paths.h"
#include "core/services/TamselError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Returns a pointer into the read result, so it is good only while that result lives. Null stands
// for an absent member; a member written as JSON null still comes back as a node, which
// PresentValue tells apart.
const Json* RootMember(const StoreSax::Result& read, std::string_view name)
{
    const auto found = read.members.find(name);
    return found == read.members.end() ? nullptr : &found->second;
}

bool PresentValue(const Json* node)
{
    return node != nullptr && !node->is_null();
}

// Takes the version as an integer or as a float of equal value, so 2 and 2.0 both match 2, while
// 2.5, the text "2" and an absent member do not.
bool IsVersionNumber(const Json* node, std::int64_t version)
{
    if (node == nullptr) {
        return false;
    }
    return (node->is_number_integer() && node->get<std::int64_t>() == version)
        || (node->is_number_float() && node->get<double>() == static_cast<double>(version));
}

}

std::string HonestCodeStore::DamagedText(const std::string& path) const
{
    // For "/data/codes.bin" the name is "codes.bin"; a path without a slash is the name as it
    // stands.
    const auto slash = path.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    return "Файл кодов повреждён: " + path + ". В той же папке есть предыдущая версия — " + fileName
        + ".previous. Сохраните оба файла и обратитесь в поддержку для восстановления.";
}

std::string HonestCodeStore::DamagedText() const
{
    return DamagedText(path_);
}

void HonestCodeStore::Damaged() const
{
    throw InvalidDataError(DamagedText());
}

HonestCodeStore::Parsed HonestCodeStore::Parse() const
{
    Paths::NoLinks(path_);
    // Builds the exception without throwing it. ReadBounded takes it in two places, so both cases
    // end in the same text.
    auto tooLarge = [this] {
        return std::make_exception_ptr(InvalidDataError("Файл кодов больше 160 МиБ: " + path_
            + ". Сохраните файл и обратитесь в поддержку для восстановления списка кодов."));
    };
    auto bytes = Paths::ReadBounded(path_, FileLimit, tooLarge, tooLarge, {}, false);
    return ParseBytes(std::move(*bytes));
}

HonestCodeStore::Parsed HonestCodeStore::ParseBytes(std::vector<unsigned char> bytes) const
{
    // The limit is held here for any bytes handed in, not just for those Parse read. It is
    // measured before the vault opens them, and a size equal to FileLimit still passes.
    if (static_cast<std::int64_t>(bytes.size()) > FileLimit) {
        throw InvalidDataError("Файл кодов больше 160 МиБ: " + path_
            + ". Сохраните файл и обратитесь в поддержку для восстановления списка кодов.");
    }
    // The view made next points into this buffer, so the opened bytes must replace the sealed ones
    // first and stay untouched until the reader is done.
    bytes = services_.vault.Open(bytes, path_);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Parsed parsed {std::make_shared<Data>()};
    Data& content = *parsed.content;
    // StoreDamage and the JSON library's own exceptions, such as a wrong type met by get, all end
    // as the one damaged-file failure. Other exceptions pass through as they are.
    try {
        // The reader writes into content while it reads. What it did not stream comes back as
        // nodes in its result, and the steps below take those over.
        StoreSax reader(content, services_.rules);
        const StoreSax::Result read = reader.Read(text);
        // Swapping with an empty vector gives the memory back now, which clear() need not do. From
        // here on text points at freed memory and must not be read.
        std::vector<unsigned char>().swap(bytes);

        parsed.noRetention = !PresentValue(RootMember(read, "printedRetention"));
        const Json* version = RootMember(read, "version");
        const bool version1 = IsVersionNumber(version, 1);
        // An absent version or a number other than 1 and 2 counts as damage, so a file of version
        // 3 is refused before its members are taken over.
        if (!version1 && !IsVersionNumber(version, 2)) {
            throw StoreDamage {};
        }
        const Json* products = RootMember(read, "products");
        const Json* journal = RootMember(read, "journal");
        // Both lists are required: each was either streamed or must be here as an array. The
        // products loop below relies on this check when it dereferences the pointer.
        if ((!read.productsStreamed && (products == nullptr || !products->is_array()))
            || (!read.journalStreamed && (journal == nullptr || !journal->is_array()))) {
            throw StoreDamage {};
        }
        if (const Json* exports = RootMember(read, "exports")) {
            ReadExports(*exports, content);
        }
        if (const Json* pool = RootMember(read, "pool")) {
            // An absent pool leaves the content without a section, but one that is present must be
            // an object; even a JSON null is damage.
            if (!pool->is_object()) {
                throw StoreDamage {};
            }
            content.Pool = *pool;
        }
        const Json* organisation = RootMember(read, "organisation");
        // Absent and null are treated alike and lead to the legacy fold further down. A value that
        // is present but no text makes get throw, which ends as damage.
        if (PresentValue(organisation)) {
            content.Organisation = organisation->get<std::string>();
        }
        if (const Json* files = RootMember(read, "files"); files != nullptr && files->is_array()) {
            content.Files = HonestFiles::Decode(*files);
        }
        // A member that is no array is passed over, while an element that is no text makes get
        // throw and the file count as damaged.
        if (const Json* removed = RootMember(read, "removedLegacyFiles"); removed != nullptr && removed->is_array()) {
            for (const auto& id : *removed) {
                content.RemovedLegacyFiles.insert(id.get<std::string>());
            }
        }
        // Only for a list kept as nodes. With a streamed list the products pointer may be null.
        if (!read.productsStreamed) {
            std::unordered_set<std::string> gtins;
            for (const auto& element : *products) {
                if (!element.is_object()) {
                    throw StoreDamage {};
                }
                Product product;
                product.Gtin = StoreReading::Required(element, "gtin");
                product.Name = StoreReading::Required(element, "name");
                StoreReading::CheckProduct(product);
                // insert reports false for a GTIN seen before, so two products with one GTIN make
                // the file damaged.
                if (!gtins.insert(product.Gtin).second) {
                    throw StoreDamage {};
                }
                const auto codes = element.find("codes");
                // A product without codes is handed on as JSON null, so ReadCodes decides what a
                // missing list means.
                StoreReading::ReadCodes(codes == element.end() ? Json() : *codes, version1, product, content, services_.rules);
                content.Products.push_back(std::move(product));
            }
        }
        if (const Json* pending = RootMember(read, "pendingPrints"); pending != nullptr && pending->is_array()) {
            std::size_t dropped = 0;
            content.PendingPrints = ParseReprint(*pending, &dropped);
            // No pending print may be lost: if three are listed and two come out of the parse, the
            // file is damaged. That is why the dropped count is not looked at here.
            if (content.PendingPrints.size() != pending->size()) {
                throw StoreDamage {};
            }
        }
        if (const Json* reprint = RootMember(read, "reprint")) {
            if (!reprint->is_array()) {
                throw StoreDamage {};
            }
            std::size_t dropped = 0;
            content.Reprint = ParseReprint(*reprint, &dropped);
            // A version 1 file must give every reprint job back. A version 2 file may lose some,
            // and the drop is then noted in the journal.
            if (version1 && content.Reprint.size() != reprint->size()) {
                throw StoreDamage {};
            }
            if (dropped > 0) {
                content.Journal.push_back({OffsetDateTime::Now(), DroppedReprintText});
            }
        }

        if (version1) {
            ApplyLegacySources(content);
        }
        // rewrite marks content that a fold has changed, so that it no longer equals what the file
        // holds.
        if (!PresentValue(organisation)) {
            ApplyLegacyOrganisation(content);
            parsed.rewrite = true;
        }
        const bool marketJobs = std::any_of(content.Reprint.begin(), content.Reprint.end(),
            [](const ReprintJob& job) { return job.Id.starts_with("market-"); });
        // Runs only when the marker is absent or null and at least one reprint job has an id
        // beginning with "market-". Without such a job nothing is folded and no rewrite is asked
        // for on this account.
        if (!PresentValue(RootMember(read, "marketHistoryAccounted")) && marketJobs) {
            AccountMarketHistory(content);
            parsed.rewrite = true;
        }
        parsed.rewrite = parsed.rewrite || version1;
    } catch (const StoreDamage&) {
        Damaged();
    } catch (const nlohmann::json::exception&) {
        Damaged();
    }
    return parsed;
}

}
