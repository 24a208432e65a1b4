// The reprint history without a window: one entry per journal job and one per code printed at
// another computer of the workspace, the times and periods as the user reads them, the search and
// its label test, the cells of a label and the store journal's line after a reprint.
#pragma once

#include "appcore/pool/PoolPrintedCode.h"
#include "appcore/reprints/ReprintZiver.h"
#include "core/json/Json.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tamsel {

// One journal job of the history, or one code printed at another computer of the workspace.
struct ReprintEntry {
    std::string Id;
    // For a shared code, its product's name.
    std::string Title;
    ReprintZiver::Moment At;
    std::int32_t Count = 0;
    // Empty for a shared code.
    std::string Printer;
    std::vector<ReprintZiver> Labels;
    // Set only for a code printed at another computer: shown, never reprinted here.
    std::optional<PoolPrintedCode> Shared;

    bool operator==(const ReprintEntry&) const = default;
};

class ReprintHistory {
public:
    ReprintHistory() = delete;

    // What the history needs to know of marking codes: a code's key and serial (21), none when the
    // text is not one.
    struct ReadCode {
        std::string Key;
        std::string Gtin;
        std::string Serial;
    };
    using CodeReader = std::function<std::optional<ReadCode>(std::string_view text)>;
    // The search text of a stored document, none when the document is missing.
    using DocumentText = std::function<std::optional<std::string>(const std::string& key)>;
    // The product name shown for a GTIN: none when unknown.
    using ProductName = std::function<std::optional<std::string>(const std::string& gtin)>;
    // A code key's digest in the workspace pool, as the pool lists printed codes.
    using PoolDigest = std::function<std::string(std::string_view key)>;

    // The search: the trimmed text, and what it reads as.
    struct Query {
        std::string Text;
        // Case-folded, for the search that ignores case.
        std::string Folded;
        std::optional<ReadCode> Code;
        std::optional<std::int32_t> Number;

        static Query Of(std::string_view text, const CodeReader& read);
    };

    // The date of the moment at this computer's local offset for it.
    static std::chrono::sys_days LocalDate(const ReprintZiver::Moment& at);
    // The entries with one more for every code printed at another computer of the workspace that
    // none of their labels carries, newest first.
    static std::vector<ReprintEntry> WithShared(std::vector<ReprintEntry> entries, const std::vector<PoolPrintedCode>& printed,
        const CodeReader& read, const PoolDigest& digest, const ProductName& names);

    // "dd.MM в HH:mm" in local time.
    static std::string Short(const ReprintZiver::Moment& at);
    // "HH:mm" in local time.
    static std::string Time(const ReprintZiver::Moment& at);
    // "today", "yesterday", "week" (today and the six days before), "month" (today and the 29
    // before); any other period holds every date.
    static bool InPeriod(std::string_view period, std::chrono::sys_days date, std::chrono::sys_days today);

    // The title followed by each element's text or barcode value, joined by spaces.
    static std::string SearchText(const Orvane::Core::Json& document);

    // What the search reads of each label once and keeps for the next keystroke: whether its stored
    // document exists, the texts it is searched in (case-folded) and the keys of its codes. The
    // entries must outlive it.
    class LabelTexts {
    private:
        static constexpr std::size_t NoText = static_cast<std::size_t>(-1);
        struct Known {
            // The label's searched texts in Reading::Folded, NoText when its document is gone.
            std::size_t Text = NoText;
            std::vector<std::string> Keys;
        };

    public:
        // What was read of the labels of some entries. Reading every code of a long history takes
        // a while, so it may be made on a worker beforehand and adopted.
        class Reading {
        private:
            friend class LabelTexts;
            std::unordered_map<const ReprintEntry*, std::vector<Known>> Labels;
            // The distinct searched texts, case-folded: the labels of one job mostly share theirs.
            std::vector<std::string> Folded;
            std::unordered_map<std::string, std::size_t> TextIndex;
        };

        // The digest is needed only when some entry is a shared code.
        LabelTexts(CodeReader read, DocumentText texts, ProductName names, PoolDigest digest = {});

        // Every label of the entries read, on any thread: the functions must allow it. A stop leaves
        // the reading short of the entries after it.
        static Reading ReadAll(const std::vector<ReprintEntry>& entries, const CodeReader& read, const DocumentText& texts,
            const ProductName& names, std::stop_token stop = {});
        // Takes a reading of the same entries in place of what was read so far.
        void Adopt(Reading reading);
        bool Adopted() const noexcept { return adopted_; }

        // Whether the label, one of the entry's, passes the query.
        bool Passes(const ReprintEntry& entry, const ReprintZiver& label, const Query& query);
        // The entry's labels that pass, the one whose number is the query first. Empty when the entry
        // lies outside the period. An empty query reads no code: it asks only for the documents.
        std::vector<const ReprintZiver*> Shown(
            const ReprintEntry& entry, const Query& query, std::string_view period, std::chrono::sys_days today);

    private:
        static const std::vector<Known>& Read(Reading& reading, const ReprintEntry& entry, const CodeReader& read,
            const DocumentText& texts, const ProductName& names);
        // The entry's labels as read, in its order.
        const std::vector<Known>& Of(const ReprintEntry& entry);
        bool Passes(const ReprintZiver& label, const Known& known, const Query& query);
        bool SharedPasses(const ReprintEntry& entry, const Known& known, const Query& query);
        // Whether the distinct text holds the query, worked out once per query.
        bool Holds(std::size_t text, const Query& query);
        // The labels whose documents exist, for an entry not read yet.
        std::vector<const ReprintZiver*> WithDocuments(const ReprintEntry& entry) const;

        CodeReader read_;
        DocumentText texts_;
        ProductName names_;
        PoolDigest digest_;
        Reading reading_;
        bool adopted_ = false;
        // For the folded query in asked_, per distinct text: 0 not tried yet, 1 lacks it, 2 holds it.
        std::string asked_;
        std::vector<std::uint8_t> holds_;
        // The pool digest of the code query in askedKey_.
        std::string askedKey_;
        std::string askedDigest_;
    };

    // "Товар": the name of the first code's GTIN, else that GTIN, else the entry's title (a shared
    // code's product name).
    static std::string Product(const ReprintEntry& entry, const ReprintZiver& label, const CodeReader& read, const ProductName& names);
    // "Код (21)": a shared code's serial, else the serials of the label's codes joined by ", ".
    static std::string Serials(const ReprintEntry& entry, const ReprintZiver& label, const CodeReader& read);
    // The muted line of a job row: "dd.MM в HH:mm · N этикеток".
    static std::string RowLine(const ReprintEntry& entry);

    // The store journal's line after a reprint of the chosen labels.
    static std::string JournalLine(std::string_view title, const ReprintZiver::Moment& at,
        const std::vector<const ReprintZiver*>& chosen, const CodeReader& read);
};

}
