// The folds that upgrade old stores while they are read: the sources of version-1 files, the
// organisation of the legacy list, and marketplace labels printed before the store counted them.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/HonestOrders.h"
#include "appcore/codes/store/MarketLabelPages.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/StoreText.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"

#include <charconv>
#include <unordered_map>

namespace Tamsel {

namespace {

using ProductIndex = std::unordered_map<std::string, HonestCodeStore::Product*>;

// The pointers hold until Products grows or moves; whoever adds a product must index again. For a
// repeated GTIN the first product is kept.
ProductIndex IndexProducts(HonestCodeStore::Data& content)
{
    ProductIndex index;
    for (auto& product : content.Products) {
        index.emplace(product.Gtin, &product);
    }
    return index;
}

// Sealed lists are opened with the store's vault.
HonestFiles::Listing LegacyList(const std::string& path, const CodeVault& vault)
{
    return HonestFiles::Read(path, [&vault](std::vector<unsigned char> bytes, const std::string& name) {
        return vault.Open(bytes, name);
    });
}

// Labels of jobs never handed to the reprint journal's writer have nothing to remember.
class NoReprintJournal final : public ReprintJournal {
public:
    void Remember(const std::string&, const std::string&, const std::string&, std::int32_t,
        std::span<const ReprintZiver>) override
    {
    }
};

}

// The folder is cut after the last "/": beside "data/codes.json" this gives "data/" and the name,
// and a path without a slash gives the bare name.
std::string HonestCodeStore::SiblingPath(std::string_view name) const
{
    const auto slash = path_.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + std::string(name);
}

// Drops the number of a repeated file, so that "codes (2)" and "codes (+2)" both give "codes". The
// number must be above 1: "codes (1)" and "codes (new)" stay whole.
std::string HonestCodeStore::OrderBaseName(std::string_view name)
{
    const auto open = name.rfind(" (");
    if (open == std::string_view::npos || !name.ends_with(')')) {
        return std::string(name);
    }
    // What stands between the brackets: for "codes (2)" open is 5 and the length 9 - 5 - 3 = 1.
    // With both brackets present the length cannot fall below zero.
    auto inner = WhiteSpaceText::Trim(name.substr(open + 2, name.size() - open - 3));
    // std::from_chars does not accept a leading plus.
    if (inner.starts_with('+')) {
        inner.remove_prefix(1);
    }
    long long number = 0;
    const auto [end, failure] = std::from_chars(inner.data(), inner.data() + inner.size(), number);
    // The whole inner text must be the number, so "2a" is refused, as is one too large for long
    // long.
    if (failure != std::errc() || end != inner.data() + inner.size() || inner.empty() || number <= 1) {
        return std::string(name);
    }
    return std::string(name.substr(0, open));
}

// Marks entries from the orders their files came from, matching list and journal by base name.
// Raises Test and Conflict but clears neither. An unreadable list or journal stops the upgrade; an
// empty list ends it before the journal is read.
void HonestCodeStore::ApplyLegacySources(Data& content) const
{
    const auto listing = LegacyList(SiblingPath("honest-files.json"), services_.vault);
    if (listing.Damaged) {
        throw InvalidDataError("Список файлов кодов не читается");
    }
    if (listing.Records.empty()) {
        return;
    }
    const auto journal = HonestOrders::Read(SiblingPath("honest-orders.json"));
    if (!journal.Ok) {
        throw InvalidDataError("Журнал заказов кодов не читается");
    }
    const auto products = IndexProducts(content);
    // The map points into the journal's own orders, which outlive it.
    static const std::vector<HonestOrders::Order> noOrders;
    std::unordered_map<std::string, std::vector<const HonestOrders::Order*>> orders;
    // A journal can be read well and still have no orders; it then counts as empty.
    for (const auto& order : journal.Orders ? *journal.Orders : noOrders) {
        orders[OrderBaseName(order.File)].push_back(&order);
    }
    // The first number met for each key, kept across all records, so a code listed in two files
    // ordered under different numbers is found too.
    std::unordered_map<std::string, std::string> firstInn;
    for (const auto& record : listing.Records) {
        // Records that name their source are handled by ApplyLegacyOrganisation.
        if (!record.Source.empty()) {
            continue;
        }
        const auto matched = orders.find(OrderBaseName(record.Name));
        if (matched == orders.end()) {
            continue;
        }
        bool test = false;
        std::vector<std::string> numbers;
        for (const auto* order : matched->second) {
            // One matched order from another stand is enough to make all codes of the record test
            // ones.
            test = test || order->Stand != "work";
            if (!order->Inn.empty() && std::find(numbers.begin(), numbers.end(), order->Inn) == numbers.end()) {
                numbers.push_back(order->Inn);
            }
        }
        for (const auto& [gtin, keys] : record.Keys) {
            const auto product = products.find(gtin);
            if (product == products.end()) {
                continue;
            }
            for (const auto& key : keys) {
                Entry* entry = product->second->Codes.Find(key);
                if (entry == nullptr) {
                    continue;
                }
                entry->Test = entry->Test || test;
                for (const auto& number : numbers) {
                    // With numbers A and B for one record, A is stored, B differs, and every code
                    // found for that record becomes a conflict.
                    const auto [first, added] = firstInn.try_emplace(key, number);
                    if (!added && first->second != number) {
                        entry->Conflict = true;
                    }
                }
            }
        }
    }
}

// Gives the codes of records with a source their owner. Records are taken in list order, so the
// last one with an owner sets the content's organisation and the owner of a code listed twice.
void HonestCodeStore::ApplyLegacyOrganisation(Data& content) const
{
    const std::string listPath = SiblingPath("honest-files.json");
    const auto listing = LegacyList(listPath, services_.vault);
    if (listing.Damaged) {
        throw InvalidDataError(DamagedText(listPath));
    }
    const auto products = IndexProducts(content);
    for (const auto& record : listing.Records) {
        if (record.Source.empty()) {
            continue;
        }
        std::string owner = HonestFiles::ManualInn(record.Organisation);
        // When no number comes out of the organisation's text, the text itself is the owner.
        if (owner.empty()) {
            owner = record.Organisation;
        }
        if (owner.empty()) {
            continue;
        }
        content.Organisation = owner;
        for (const auto& [gtin, keys] : record.Keys) {
            const auto product = products.find(gtin);
            if (product == products.end()) {
                continue;
            }
            for (const auto& key : keys) {
                if (Entry* entry = product->second->Codes.Find(key)) {
                    // Checked before the owner is overwritten, or the two could not be told apart.
                    if (!entry->Owner.empty() && entry->Owner != owner) {
                        entry->Conflict = true;
                    }
                    entry->Owner = owner;
                }
            }
        }
    }
}

// Makes every readable code on a marketplace label known to the store, adding products and entries
// where needed. Going over the same history again finds the codes on the labels and the entries no
// longer free, so the print details stay.
void HonestCodeStore::AccountMarketHistory(Data& content) const
{
    auto products = IndexProducts(content);
    NoReprintJournal noJournal;
    const ReprintDocs documents(services_.vault, noJournal);
    const std::string folder = SiblingPath("reprint-labels");
    for (auto& job : content.Reprint) {
        if (!job.Id.starts_with("market-")) {
            continue;
        }
        const std::string owner = job.Owner.value_or("");
        for (auto& label : job.Labels) {
            // Codes read from the document are kept in the label, which spares loading it next
            // time. Without a page reader or a document the label has none and is passed over.
            if (label.Codes.empty() && services_.pages != nullptr) {
                if (const auto document = documents.Load(label.Doc, folder)) {
                    const auto found = services_.pages->PageCodes(*document, true);
                    label.Codes = {found.begin(), found.end()};
                }
            }
            for (const auto& [field, text] : label.Codes) {
                const auto code = services_.rules.Parse(text, false);
                if (!code) {
                    continue;
                }
                // The index makes a null pointer for an unseen GTIN, which is the sign to add the
                // product.
                auto& product = products[code->Gtin];
                if (product == nullptr) {
                    Product added;
                    added.Gtin = code->Gtin;
                    content.Products.push_back(std::move(added));
                    // A new product may move the others: index them again.
                    products = IndexProducts(content);
                }
                // Looked up anew: after reindexing, the reference `product` above no longer refers
                // to a live element.
                Product& target = *products[code->Gtin];
                Entry* entry = target.Codes.Find(code->Key);
                if (entry == nullptr) {
                    Entry fresh;
                    fresh.Code = code->Text;
                    fresh.Owner = owner;
                    target.Codes.Add(code->Key, std::move(fresh));
                    entry = target.Codes.Find(code->Key);
                }
                // A reserved code already on a printed label is a conflict, but its state stays,
                // so its export can still be settled.
                entry->Conflict = entry->Conflict || entry->Owner != owner || entry->Code != code->Text
                    || entry->State == "reserved";
                // An entry printed before keeps the time, job and computer of that print.
                if (entry->State == "free") {
                    entry->State = "printed";
                    entry->PrintedAt = StoreText::ToOffset(label.At);
                    entry->PrintedJob = job.Id;
                    entry->Computer = ComputerName();
                }
            }
        }
    }
}

}
