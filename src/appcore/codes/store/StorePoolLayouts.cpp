// The layouts the pool is told a spent code was printed with: from the reprint journal's label
// documents, each loaded once.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/LoadingOnlyJournal.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <cctype>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

bool IsHex(char c)
{
    // isxdigit is undefined for negative values, which a plain char can hold, hence the cast.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Any GUID form as 32 lower-case hex digits; empty for a text that is no GUID. The hexadecimal
// list form writes its groups without leading zeros, so each is padded to its width.
std::string CompactGuid(std::string_view text)
{
    if (!Orvane::Core::GuidText::Parses(text)) {
        return {};
    }
    std::string digits;
    // An x occurs in no other GUID form, so finding it is enough to tell the list form.
    if (text.find("0x") != std::string_view::npos || text.find("0X") != std::string_view::npos) {
        constexpr std::size_t Widths[] = {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2};
        std::size_t group = 0;
        // Looks for each 0x and takes the hex digits after it. A text beginning {0x1234,0x5 gives
        // "00001234" for the first group and "0005" for the second.
        for (std::size_t at = 0; at + 1 < text.size() && group < std::size(Widths); ++at) {
            if (text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X')) {
                continue;
            }
            std::size_t end = at + 2;
            while (end < text.size() && IsHex(text[end])) {
                ++end;
            }
            const std::string_view value = text.substr(at + 2, end - at - 2);
            digits.append(Widths[group++] - value.size(), '0');
            digits.append(value);
            // The loop's own step then lands on the first character after the group.
            at = end - 1;
        }
    } else {
        // The other forms differ only in dashes and brackets, so keeping the hex digits brings
        // them all to the same 32.
        for (const char c : text) {
            if (IsHex(c)) {
                digits += c;
            }
        }
    }
    for (char& c : digits) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return digits;
}

}

std::map<std::string, std::string, std::less<>> HonestCodeStore::PrintedLayouts() const
{
    return WithLock([&] {
        std::map<std::string, std::string, std::less<>> layouts;
        const auto content = ReadQuery();
        // The keys of spent codes still to be reported. Layouts are gathered for these alone, not
        // for the whole reprint journal.
        std::set<std::string, std::less<>> spent;
        if (content->Pool && content->Pool->is_object()) {
            if (const auto unsent = content->Pool->find("unsent"); unsent != content->Pool->end() && unsent->is_array()) {
                for (const Json& operation : *unsent) {
                    const auto type = operation.find("type");
                    const auto key = operation.find("key");
                    // find gives end for an operation that is no object, and the order of the
                    // tests keeps type and key from being dereferenced then.
                    if (operation.is_object() && type != operation.end() && *type == "spend" && key != operation.end()
                        && key->is_string()) {
                        spent.insert(key->get<std::string>());
                    }
                }
            }
        }
        // With nothing to report the call ends before any label document is loaded.
        if (spent.empty()) {
            return layouts;
        }
        LoadingOnlyJournal noJournal;
        const ReprintDocs documents(services_.vault, noJournal);
        const std::string folder = SiblingPath("reprint-labels");
        std::map<std::string, std::string, std::less<>> layoutOfDocument;
        const auto layoutOf = [&](const std::string& doc) -> const std::string& {
            // The empty text goes in before the load, so a document that is not found or has no
            // usable id is remembered as having no layout and is not loaded again for its next
            // label.
            auto [found, added] = layoutOfDocument.try_emplace(doc);
            if (added) {
                if (const auto document = documents.Load(doc, folder)) {
                    const auto id = document->find("id");
                    if (id != document->end() && id->is_string()) {
                        found->second = CompactGuid(id->get_ref<const std::string&>());
                    }
                }
            }
            // A reference is enough, since a map does not move its elements when others are added.
            return found->second;
        };
        for (const ReprintJob& job : content->Reprint) {
            for (const ReprintZiver& label : job.Labels) {
                for (const auto& [field, code] : label.Codes) {
                    // The code in the journal is brought to its stored key first, the form the
                    // queued operations carry.
                    std::string key = StoredKey(code);
                    if (!spent.contains(key)) {
                        continue;
                    }
                    if (const std::string& layout = layoutOf(label.Doc); !layout.empty()) {
                        // When a code was printed more than once, the last job in the list that
                        // gives a layout wins. A later one without a layout leaves the earlier
                        // answer in place.
                        layouts.insert_or_assign(std::move(key), layout);
                    }
                }
            }
        }
        return layouts;
    });
}

}
