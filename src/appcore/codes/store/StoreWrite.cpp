// The version-2 document of the store, streamed into one compact text.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/StoreText.h"
#include "core/json/JsonWriter.h"

namespace Tamsel {

namespace {

// Measured on stores of many codes: an entry takes about 220 bytes of text.
constexpr std::size_t BytesPerEntry = 220;

// Appends one `key:{...}` member without a comma around it; the caller places the separators.
// EntryBytes measures entries through this same function, so a member added here is counted there
// as well.
void WriteEntry(std::string& out, const std::string& key, const HonestCodeStore::Entry& entry)
{
    StoreText::Text(out, key);
    out += ":{";
    StoreText::Name(out, "code", true);
    StoreText::Text(out, entry.Code);
    StoreText::Name(out, "state");
    // A reservation does not reach the file: the entry is written as free, while its State in
    // memory stays reserved.
    StoreText::Text(out, entry.State == "reserved" ? std::string_view("free") : std::string_view(entry.State));
    if (entry.State == "printed") {
        StoreText::Name(out, "printedAt");
        // A printed entry without a time still gets the member, as null, so printedAt is present
        // for every printed entry.
        if (entry.PrintedAt) {
            StoreText::Moment(out, *entry.PrintedAt);
        } else {
            out += "null";
        }
        StoreText::Name(out, "printedJob");
        StoreText::Text(out, entry.PrintedJob);
        StoreText::Name(out, "computer");
        StoreText::Text(out, entry.Computer);
    }
    // An empty value leaves no member at all, which keeps an ordinary entry short; `written` lets
    // the caller hold back a value that is not empty.
    const auto optional = [&out](std::string_view name, const std::string& value, bool written) {
        if (written && !value.empty()) {
            StoreText::Name(out, name);
            StoreText::Text(out, value);
        }
    };
    const auto flag = [&out](std::string_view name, bool value) {
        if (value) {
            StoreText::Name(out, name);
            out += "true";
        }
    };
    // A test code never takes part in the pool.
    optional("pool", entry.Pool, !entry.Test);
    optional("poolJob", entry.PoolJob, !entry.Test);
    optional("owner", entry.Owner, true);
    flag("remark", entry.Remark);
    flag("test", entry.Test);
    flag("conflict", entry.Conflict);
    optional("job", entry.Job, true);
    optional("exportId", entry.ExportId, true);
    out.push_back('}');
}

void WriteProducts(std::string& out, const std::vector<HonestCodeStore::Product>& products)
{
    out.push_back('[');
    for (bool first = true; const auto& product : products) {
        // exchange returns the old value, true for the first product alone, so a comma goes before
        // each later one and none trails.
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        out.push_back('{');
        StoreText::Name(out, "gtin", true);
        StoreText::Text(out, product.Gtin);
        StoreText::Name(out, "name");
        StoreText::Text(out, product.Name);
        StoreText::Name(out, "codes");
        out.push_back('{');
        for (bool firstEntry = true; const auto& [key, entry] : product.Codes) {
            if (!std::exchange(firstEntry, false)) {
                out.push_back(',');
            }
            WriteEntry(out, key, entry);
        }
        out += "}}";
    }
    out.push_back(']');
}

void WriteJournal(std::string& out, const std::vector<HonestCodeStore::JournalLine>& journal)
{
    out.push_back('[');
    // Keeps the last JournalLimit lines and leaves the vector itself untrimmed. If the limit were
    // 100, a journal of 103 lines would start at index 3. The size is compared first because the
    // unsigned subtraction would wrap for a shorter journal.
    const std::size_t from = journal.size() > HonestCodeStore::JournalLimit ? journal.size() - HonestCodeStore::JournalLimit : 0;
    for (std::size_t i = from; i < journal.size(); ++i) {
        if (i != from) {
            out.push_back(',');
        }
        out.push_back('{');
        StoreText::Name(out, "at", true);
        StoreText::Moment(out, journal[i].At);
        StoreText::Name(out, "text");
        StoreText::Text(out, journal[i].Text);
        out.push_back('}');
    }
    out.push_back(']');
}

}

// The entry's share of the document in bytes, found by writing it into a scratch text; the extra
// byte is its separating comma. FittedDocument adds these up to decide how many old keys to drop.
std::size_t HonestCodeStore::EntryBytes(const std::string& key, const Entry& entry)
{
    std::string out;
    WriteEntry(out, key, entry);
    return out.size() + 1;
}

std::string HonestCodeStore::DocumentText(const Data& content)
{
    std::size_t entries = 0;
    for (const auto& product : content.Products) {
        entries += product.Codes.size();
    }
    std::string out;
    // An estimate that spares repeated regrowth, not a limit: 1000 entries reserve 224096 bytes,
    // and the text still grows if the entries run longer.
    out.reserve(entries * BytesPerEntry + 4096);
    out += "{";
    // The version must stay ahead of the products: StoreSax streams them straight into records
    // only when it has already met version 2.
    StoreText::Name(out, "version", true);
    out += "2";
    StoreText::Name(out, "products");
    WriteProducts(out, content.Products);
    StoreText::Name(out, "journal");
    WriteJournal(out, content.Journal);
    StoreText::Name(out, "organisation");
    StoreText::Text(out, content.Organisation);
    if (content.Pool) {
        StoreText::Name(out, "pool");
        out += Orvane::Core::JsonWriter::Write(*content.Pool);
    }
    // This member and printedRetention are constants, not taken from the content: each document
    // written here carries both as true.
    StoreText::Name(out, "marketHistoryAccounted");
    out += "true";
    // From here on an empty collection leaves out its member instead of writing an empty value.
    if (!content.RemovedLegacyFiles.empty()) {
        StoreText::Name(out, "removedLegacyFiles");
        out.push_back('[');
        for (bool first = true; const auto& id : content.RemovedLegacyFiles) {
            if (!std::exchange(first, false)) {
                out.push_back(',');
            }
            StoreText::Text(out, id);
        }
        out.push_back(']');
    }
    if (!content.Files.empty()) {
        StoreText::Name(out, "files");
        HonestFiles::Encode(out, content.Files);
    }
    if (!content.PendingPrints.empty()) {
        StoreText::Name(out, "pendingPrints");
        WriteReprint(out, content.PendingPrints);
    }
    StoreText::Name(out, "printedRetention");
    out += "true";
    if (!content.Reprint.empty()) {
        StoreText::Name(out, "reprint");
        WriteReprint(out, content.Reprint);
    }
    if (!content.Exports.empty()) {
        StoreText::Name(out, "exports");
        WriteExports(out, content);
    }
    out.push_back('}');
    return out;
}

}
