// The sealed marking-code store: one JSON document per user, read strictly, upgraded, cached,
// written whole with its previous copy, and never changed by two program copies at once.
#pragma once

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestImport.h"
#include "appcore/codes/store/HonestProduct.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/FieldCounterLock.h"
#include "appcore/reprints/CodeVault.h"
#include "appcore/reprints/ReprintJournal.h"
#include "core/json/JsonFwd.h"

#include <cassert>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

struct ReprintJob;
class FieldCounterStore;
class MarketLabelPages;
class StoreCodeRules;

// It is also the reprint journal the reprint documents hand printed labels to.
class HonestCodeStore : public ReprintJournal {
public:
    struct Entry;
    class EntryMap;
    struct Product;
    struct JournalLine;
    struct ExportReservation;
    struct Data;

    // What the store needs of the rest of the program; tests pass fakes.
    struct Services {
        const CodeVault& vault;
        // Reads the codes of version-1 files and of marketplace labels.
        const StoreCodeRules& rules;
        // Reads the codes off marketplace label pages; none where nothing can read them.
        const MarketLabelPages* pages = nullptr;
        // The name this computer writes as the printing computer.
        std::function<std::string()> computerName;
        CrossProcessLock::Waiting waiting = CrossProcessLock::Waiting::System();
        // The counter store settled with exports when the caller names none; none means the
        // profile's "runtime/profile/field-counters.json".
        const FieldCounterStore* counters = nullptr;
    };

    // A parse of the file: whether it must be written back, and whether it predates retention.
    struct Parsed {
        std::shared_ptr<Data> content;
        bool rewrite = false;
        bool noRetention = false;
    };

    static constexpr std::int64_t FileLimit = 167'772'160; // 160 MiB, sealed
    static constexpr std::size_t DepthLimit = 8;
    static constexpr std::size_t JournalLimit = 2000;
    static constexpr std::int64_t ReplayLimit = 67'108'902; // 64 MiB plain + the seal's 38 bytes
    static constexpr const char* BusyMessage = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";

    // The store at runtime/profile/honest-codes.json under the private root.
    static std::string DefaultPath();

    HonestCodeStore(std::string path, const Services& services);

    // The key a code is kept by: a pack code's 14 digits, "/" and its next 7 characters; a unit
    // code's GTIN (01), "/" and serial (21); else the rules' key, or the text itself when it is no
    // marking code.
    static std::string StoredKey(std::string_view code);
    // Whether the text is already a store key: 14 digits, "/", a serial.
    static bool IsStoredKey(std::string_view text);
    // "print-" or "market-" and a GUID of 32 hex digits in either case.
    static bool ExportId(std::string_view text);

    // Code import and the queries of the store and its loaded files.
    static constexpr std::size_t CodeLimit = 500'000;
    static constexpr const char* LabelFileName = "Этикетка";
    // Returns the reason a parsed code does not fit, or none.
    using ImportCheck = std::function<std::optional<std::string>(const StoreCodeRules::Code&)>;
    struct ImportOptions {
        // The loaded file the lines come from; none for lists that are no file.
        std::optional<HonestFile> File;
        ImportCheck Check;
        // Given when a loaded file is read again: its old content is replaced; gets the codes
        // removed and the codes kept because they were no longer free.
        std::function<void(int removed, int kept)> Refreshed;
        // Keys a re-read must never remove.
        const std::set<std::string, std::less<>>* Keep = nullptr;
        bool Test = false;
    };
    // One code per line; a trailing empty line is no error. New codes become free, known ones are
    // counted, clashing ones marked; fails with the limit text beyond CodeLimit codes that still
    // hold their text, and when the store file would pass FileLimit after dropping the oldest
    // erased keys printed more than a year ago.
    HonestImport Import(std::string_view fileName, std::span<const std::string> lines, const ImportOptions& options) const;
    // A code file's line: carriage returns at both ends dropped, one pair of enclosing quotes
    // removed with the doubled quotes inside.
    static std::string CodeLine(std::string_view line);
    // Appends one journal line dated now; the caller writes the store.
    static void Log(Data& content, std::string text);
    void Rename(std::string_view gtin, std::string_view name) const;
    // Codes of that loaded file the store still holds for it.
    int ReceivedFrom(std::string_view fileId) const;
    // The version-2 document written as already streamed by DocumentText.
    void WriteDocument(std::shared_ptr<Data> content, const std::string& text, bool purge) const;
    // The bytes one entry takes in the document, its separator included.
    static std::size_t EntryBytes(const std::string& key, const Entry& entry);

    // The legacy list's records the store does not know, then the store's own.
    std::vector<HonestFile> AllFiles() const;
    // The older separate list "honest-files.json" beside the store, read as it is, and its lock,
    // which serialises refreshes of loaded files.
    std::string LegacyListPath() const { return SiblingPath("honest-files.json"); }
    HonestFiles::Listing LegacyListing() const;
    CrossProcessLock::Release LockLegacyList() const;
    // Removes the file's record and its codes still free; false, changing nothing, while free
    // codes would go and `force` is not set.
    bool RemoveLoadedFile(const HonestFile& file, bool force) const;
    std::string Organisation() const;
    void SelectOrganisation(std::string_view organisation) const;
    // The product's codes of the organisation in one stock, in the product's order; for callers
    // already inside the store frame.
    static std::vector<std::pair<std::string_view, const Entry*>> SelectedCodes(const Data& content,
        std::string_view gtin, bool remark);
    // Every product's keys, any owner, any state.
    std::map<std::string, std::vector<std::string>, std::less<>> KeysByProduct() const;
    // The same without the keys any of the files lists: only the rest is copied.
    std::map<std::string, std::vector<std::string>, std::less<>> KeysOutside(const std::vector<HonestFile>& files) const;
    std::set<std::string, std::less<>> FreeKeys(std::string_view gtin, bool remark) const;
    // How many of the keys are among FreeKeys(gtin, remark), each looked up by its key: a file's
    // counts need no copy of a product's free keys.
    int CountFree(std::string_view gtin, bool remark, std::span<const std::string> keys) const;
    // For each of the keys, whether it is among FreeKeys(gtin, remark), looked up the same way.
    std::vector<bool> FreeAmong(std::string_view gtin, bool remark, std::span<const std::string> keys) const;
    // How many codes FreeCodes would list, for every GTIN the store holds and both stocks.
    std::map<std::pair<std::string, bool>, std::int64_t, std::less<>> FreeCounts() const;
    std::vector<HonestProduct> Products() const;
    // None also when the store cannot be locked or read.
    std::optional<std::string> NameOf(std::string_view gtin) const;
    // "dataMatrix" for a product of pack codes, else "gs1DataMatrix".
    std::string MatrixKind(std::string_view gtin) const;
    // Shared and never changed: the list of an unchanged store is handed out again without a copy.
    std::shared_ptr<const std::vector<std::string>> FreeCodes(std::string_view gtin, bool remark) const;
    // Whether a code typed on a label may be printed; a free stored code of the same key and
    // another text is marked as a conflict.
    bool CanUseLiteral(std::string_view code) const;

    const std::string& Path() const noexcept { return path_; }
    std::string Previous() const { return path_ + ".previous"; }

    // The store's cross-process lock; the busy text after 15 s.
    CrossProcessLock::Release Lock() const;
    // Runs the function inside the store monitor and the store lock; store operations inside it
    // enter both again without waiting.
    template <typename Function> auto WithLock(Function&& function) const
    {
        // This store settles counter ranges under its lock, so it must be taken first.
        assert(!FieldCounterLock::HeldOnThisThread() && "the marking-code store's lock taken inside the counter store's");
        std::lock_guard monitor(Monitor());
        auto hold = Lock();
        return function();
    }

    // A query: possibly the cached content, shared with other readers.
    std::shared_ptr<const Data> ReadQuery() const;
    // A content nobody else sees: freshly parsed, or the cache's while it still matches, handed
    // over when no reader holds it and copied otherwise.
    std::shared_ptr<Data> ReadForChange() const;
    // A content of ReadForChange that was not changed and is not written: it stays the cache's
    // while the file is the one it was read from.
    void KeepUnchanged(std::shared_ptr<Data> content) const;
    // The version-2 document sealed and put in place with the previous copy; `purge` (retention
    // erased history) puts the same bytes in the previous copy. The content becomes the cache's:
    // nobody changes it afterwards.
    void Write(std::shared_ptr<Data> content, bool purge) const;
    // A query read in the store frame, so that retention runs when it is due.
    void MaintainRetention() const;

    // The file read, opened and parsed; the folds of old files applied. Fails with the store's
    // texts; nothing on disk changes.
    Parsed Parse() const;
    // The same over the file's bytes (sealed or plain), the path naming it in messages.
    Parsed ParseBytes(std::vector<unsigned char> bytes) const;
    // The compact version-2 document.
    static std::string DocumentText(const Data& content);

    // Erases printed codes older than 7 days with every copy kept of them; true when the content
    // changed and must be written with purge.
    bool ApplyRetention(Data& content, bool noRetention) const;

    // Replays: the sealed content of each open export, named by its id, beside the store.
    std::string ReplayFolder() const { return path_ + ".exports"; }
    std::string ReplayFile(std::string_view exportId) const;
    void SaveReplay(std::string_view exportId, const std::vector<unsigned char>& content) const;
    void DropReplay(std::string_view exportId) const;
    void PruneReplays(const Data& content) const;
    std::vector<unsigned char> ReadReplay(const ExportReservation& reservation) const;

    // The store journal text of a reprint job that could not be read and was left out.
    static constexpr const char* DroppedReprintText = "Повреждённая запись журнала повторной печати удалена";

    // Reads a list of jobs: elements that are not objects are skipped, and so are jobs that
    // cannot be read (counted in `dropped` when given); MISSING_STRING passes through.
    static std::vector<ReprintJob> ParseReprint(const Orvane::Core::Json& value, std::size_t* dropped = nullptr);
    static void WriteReprint(std::string& out, const std::vector<ReprintJob>& jobs);
    static void ReadExports(const Orvane::Core::Json& exports, Data& content);
    static void WriteExports(std::string& out, const Data& content);

    // The name of an order's code file without a " (n)" ending of n ≥ 2.
    static std::string OrderBaseName(std::string_view name);

    // Export reservations: an export's codes stay reserved until its file is known to be
    // published (used) or known not to be (returned). Codes are reserved by Move with the reservation.
    //
    // In the frame: settles the export as used. True when it is settled now or was before; false
    // while its codes are being returned or when nothing is known of it.
    bool FinishExport(std::string_view exportId, const FieldCounterStore* counters = nullptr) const;
    // In the frame: returns an unpublished export's codes and counter numbers; false when no
    // reservation is held under the id.
    bool CancelExport(std::string_view exportId, const FieldCounterStore& counters) const;
    // In the frame, at start: published exports are finished, those whose own staging file is still
    // there (or whose return had begun) are returned; the rest are given back for the caller to
    // finish as used. A reservation that fails is reported as File + " — " + the message and stays.
    std::vector<ExportReservation> RecoverExports(const std::function<void(const std::string&)>& onError = {}) const;
    // Inside the caller's frame, on a content read for change (replaced by a fresh read once the
    // returning mark is written): staging file deleted when it is the program's own, counters and
    // codes given back, replay dropped. Without a counter store, the one of the services. Always true.
    bool ReturnExport(std::shared_ptr<Data>& content, const ExportReservation& reservation,
        const FieldCounterStore* counters) const;
    // On the content only: the export's codes printed (used) or free, its history into the reprint
    // journal when used, a journal line, the reservation removed; true when it was there. The held
    // codes must be exactly the history's, all reserved, or nothing changes.
    bool SettleExport(Data& content, const ExportReservation& reservation, bool used) const;
    // The reprint journal holds the id, or some printed code was used by it.
    static bool ExportSettled(const Data& content, std::string_view exportId);
    // The file holds at most 64 MiB whose upper-case hex SHA-256 is the digest; any failure is false.
    static bool MatchesFile(const std::string& path, std::string_view digest);
    // The staging file beside the exported file.
    static std::string StagingPath(const ExportReservation& reservation);
    // The staging file exists and is the content whole or a prefix of it (empty included); other
    // bytes fail with "Временный файл экспорта изменился: " + its path.
    bool HasUnpublishedStage(const ExportReservation& reservation) const;

    // How long a printed code keeps its text.
    static constexpr std::chrono::days RetentionLimit {7};
    // Every state change of a code: queues the pool's operation where the pool must hear of it,
    // records the first print, then sets the state. Memory only; the caller holds the frame.
    void SetState(Data& content, std::string_view key, Entry& entry, std::string_view state) const;
    // The pool's own product counts for the store's organisation, one line per stock its "counts"
    // report, named after the store's products; empty without a salt or counts.
    static std::vector<HonestProduct> PoolProducts(const Data& content);
    // The 22 Base64url characters of SHA-256 over the salt's bytes (Base64url, padded or not) and
    // the text: how keys, organisations and tags are named to the pool.
    static std::string PoolDigest(std::string_view salt, std::string_view text);

    // The pool section (StorePool*.cpp): which station this computer is in the workspace, what it
    // still has to send, and the codes it holds from the pool. Each operation runs in the frame.
    //
    // One stored code as the pool sees it.
    struct PoolEntry {
        std::string Key;
        std::string Gtin;
        std::string Text;
        std::string Owner;
        // The first loaded code file that lists the code, or "earlier".
        std::string File;
        bool Remark = false;
        std::string State;
        std::string Flag;

        bool operator==(const PoolEntry&) const = default;
    };
    // A code the pool issued to a job: its text and whether it is a re-marking code.
    struct IssuedCode {
        std::string Text;
        bool Remark = false;
    };
    // The array under the name, made empty when absent or null.
    static Orvane::Core::Json& Queue(Orvane::Core::Json& section, std::string_view name);
    // This computer's station for the machine value: the one kept, or, when none is kept, it was
    // made for another machine or `moved`, a new one whose pending work starts empty and whose
    // taken codes are left: free ones removed, others unmarked. Writes only for a new station.
    std::string PoolStation(std::string_view machine, bool moved) const;
    // A pooled store works locally until the next binding.
    void PoolLocalFallback() const;
    bool Pooled() const;
    // A copy of the section; none without one.
    std::optional<Orvane::Core::Json> PoolSnapshot() const;
    // Binds the store to the session's workspace ("id", "salt" in Base64url, "epoch"): a new binding
    // or epoch marks the free local codes "out". STATION_MOVED for another station, WORKSPACE_CHANGED
    // for another workspace or salt, INVALID_RESPONSE for a salt that is no Base64url or an epoch
    // that is no integer, MISSING_STRING for a missing text; nothing is written then.
    void BindPool(std::string_view station, const Orvane::Core::Json& workspace) const;
    // The same on a content in memory; true when it changed.
    static bool BindPool(Data& content, std::string_view station, const Orvane::Core::Json& workspace);
    // Store key → layout id (32 hex digits) of the reprint journal's label that printed each code of
    // an unsent "spend"; codes whose label's document cannot be loaded or has no GUID id are left out.
    std::map<std::string, std::string, std::less<>> PrintedLayouts() const;
    // `all`: every printed or reserved code; otherwise the free codes marked "out".
    std::vector<PoolEntry> PoolEntries(bool all) const;
    // Runs the change on a fresh read when the section's station is the one given, and writes what
    // it says it changed; STATION_MOVED otherwise, nothing written.
    using PoolChange = std::function<bool(Data& content, Orvane::Core::Json& section)>;
    // Whether a change is due, asked of the shared content before it is copied; none: always.
    using PoolDue = std::function<bool(const Data& content, const Orvane::Core::Json& section)>;
    void PoolWrite(std::string_view station, const PoolChange& change, const PoolDue& due = {}) const;
    void PoolEdit(std::string_view station, const std::function<bool(Orvane::Core::Json& section)>& change) const;
    // The entries the pool accepted leave the store, each only while it is still as it was sent.
    void Uploaded(std::string_view station, std::span<const PoolEntry> entries) const;
    // Received jobs no stored code and no unsent operation names any more leave "pending".
    void ForgetSettledPoolJobs(std::string_view station) const;
    // Free taken codes of jobs older than `age` go back: marked "returning", a "return" queued.
    void QueueUnusedPoolReturns(std::string_view station, std::chrono::milliseconds age) const;
    // Confirmed returns: their codes leave the store and the operations leave "unsent".
    void PoolReturned(std::string_view station, std::span<const std::string> operationIds) const;
    // Returns the pool never gave (no job): the operations leave "unsent" unsent and their codes
    // stay as free local codes, out to the pool again while the store is pooled.
    void PoolUnreturned(std::string_view station, std::span<const std::string> operationIds) const;
    // The job's issued codes stored as taken; a job already stored changes nothing. Codes that do
    // not parse or clash with a stored code fail the whole job with the changed-data text.
    void StorePoolJob(std::string_view station, std::string_view job, std::string_view owner,
        std::span<const IssuedCode> codes) const;

    // Codes follow free → reserved (for one print job or one export) → printed, or back to free;
    // each public operation runs in the store frame.
    // The texts of the first `count` available codes of the product's ordinary stock of the
    // organisation, in the product's order; the shortage text when fewer are available.
    std::vector<std::string> Peek(std::string_view gtin, std::int32_t count) const;
    // What a move takes beside its codes: an export's reservation with the export's content, or
    // the pending print of a print job.
    struct MoveWith {
        const ExportReservation* reservation = nullptr;
        const std::vector<unsigned char>* replay = nullptr;
        const ReprintJob* pending = nullptr;
    };
    // The codes of one job from one state to another ("free", "reserved", "printed"); false, and
    // nothing changed, when any code or argument is refused.
    bool Move(std::span<const std::string> codes, std::string_view from, std::string_view to, std::string_view job,
        const std::optional<std::string>& note) const;
    bool Move(std::span<const std::string> codes, std::string_view from, std::string_view to, std::string_view job,
        const std::optional<std::string>& note, const MoveWith& with) const;
    // Labels 1 to `count` of the job are about to be sent; the changed-data text when the job's
    // pending print is gone, the count shrinks or passes the total, or a code of the job turned
    // test, conflicting or foreign.
    void Attempt(std::string_view job, std::int32_t count) const;
    // Codes on labels up to `printed` become printed, the job's others free.
    void FinishAttempt(std::string_view job, std::int32_t printed) const;
    // Settles the codes of print jobs nobody runs any more; the number of codes settled.
    std::int32_t Orphans(const std::function<bool(const std::string&)>& isAlive) const;
    // One line in the store journal.
    void Note(const std::string& text) const;
    // Steps on a content read for change, inside the frame. The pending print's codes on labels
    // up to `printed` become printed, its other codes free; the printed labels go to the reprint
    // journal and the pending print is removed.
    void SettleAttempt(Data& content, const ReprintJob& pending, std::int32_t printed) const;
    // Once no code of the job is reserved any more: its labels whose codes are all printed go to
    // the reprint journal and its pending print is removed.
    void FinishPhysicalHistory(Data& content, std::string_view job) const;

    // The reprint journal: printed labels of a job recorded, offered back, and their documents
    // kept. `owner` is a marketplace job's organisation (the store's when none).
    void Remember(const std::string& jobId, const std::string& title, const std::string& printer, std::int32_t total,
        std::span<const ReprintZiver> labels, const std::optional<std::string>& owner) const;
    void Remember(const std::string& jobId, const std::string& title, const std::string& printer, std::int32_t total,
        std::span<const ReprintZiver> labels) override;
    // What may be reprinted, newest job first: labels whose codes are all still printed here.
    std::vector<ReprintJob> Reprints() const;
    // Deletes the reprint documents no journal, pending print or open export refers to.
    void PruneReprintDocs() const;
    // The documents and placements those labels refer to.
    static std::set<std::string, std::less<>> ReprintDocKeys(const std::vector<ReprintJob>& reprint,
        const std::vector<ReprintJob>& pending, const std::map<std::string, ExportReservation, std::less<>>& exports);

    // The process-wide store monitor: every store operation runs alone in the process.
    static std::recursive_mutex& Monitor();

private:
    friend class StoreReading;

    std::string SiblingPath(std::string_view name) const;
    std::string DamagedText() const;
    std::string DamagedText(const std::string& path) const;
    [[noreturn]] void Damaged() const;

    void ApplyLegacySources(Data& content) const;
    void ApplyLegacyOrganisation(Data& content) const;
    void AccountMarketHistory(Data& content) const;
    void KeepPrevious() const;
    void RemoveOldStaging() const;
    std::shared_ptr<Data> ReadParsing(bool forChange) const;
    std::string ComputerName() const;

    std::string path_;
    const Services& services_;
};

}
