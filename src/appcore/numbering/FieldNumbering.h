// The numbering of one output run: each copy's counter numbers and marking codes, reserved in the
// two stores before anything leaves the program and settled or given back afterwards.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/fileexport/ExportNumbering.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/numbering/CodePool.h"
#include "appcore/numbering/LabelMarks.h"
#include "appcore/numbering/LiteralTemplate.h"
#include "core/json/Json.h"
#include "core/document/DocumentFields.h"
#include "print/sheets/PrintSheetOptions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class ReprintDocs;
struct ReprintJob;

// Belongs to one run on one thread; used once.
class FieldNumbering final : public ExportNumbering {
public:
    using Values = Orvane::Core::DocumentFields::CounterValues;
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    // Variable id -> how many of its copies were used.
    using UsedCounts = std::function<std::int64_t(const std::string& variableId)>;

    static constexpr std::string_view DataChangedMessage = "Данные изменились. Повторите действие";
    static constexpr std::int64_t LargestCopyNumber = 999'999'999'999;

    // What the caller sets before the run for its reprint journal and attempts.
    struct Settings {
        std::string Title;
        std::string Printer;
        // Called with the count of each Attempt.
        std::function<void(std::int32_t)> OnAttempt;
        // The print path records each attempt and settles the codes itself.
        bool AttemptSettled = false;
        // The code keys a label may take of a GTIN, or none for any; given while no code pool is active.
        std::function<std::optional<std::set<std::string, std::less<>>>(const Orvane::Core::Json& document, std::string_view gtin)>
            AllowedKeys;
        // When printing on sheets: the sheet options, and the cell of each copy (copy 1 first).
        std::optional<Orvane::Print::PrintSheetOptions> Sheet;
        std::vector<std::int32_t> Cells;
    };
    // Variable id -> how many of its codes a reprint record may name.
    using CodeLimit = std::function<std::int64_t(const std::string& variableId)>;

    // The print time of the run is now on the print clock. Label documents of copies with codes
    // are saved into `docs` for reprints.
    FieldNumbering(const FieldCounterStore& counters, const HonestCodeStore& codes, const PictureMarks& pictures,
        const ReprintDocs& docs);

    Settings& Options() noexcept { return settings_; }

    const std::string& JobId() const noexcept { return jobId_; }

    // Whether copies of the document take numbers: counter or marking-code variables, a Data
    // Matrix whose value uses a variable, or a marking code written on the label or in a picture.
    bool Needed(const Orvane::Core::Json& document) const;
    // A marking-code variable, a code shown, or one shown once a matrix's variables are filled.
    bool HasMarks(const Orvane::Core::Json& document) const;
    // The marking codes of a Base64 picture.
    std::vector<std::string> ImageMarks(std::string_view base64) const;
    // "Нужно " + needed + " кодов, есть " + available.
    static std::string ShortageText(std::int64_t needed, std::int64_t available);

    // The values of the next copy: counter id -> its number, marking-code variable id -> the
    // position of its code in that variable's list. A counter beyond LargestCopyNumber fails.
    Values Take(const DocumentPtr& document);
    // The copy with its counters and codes fixed in; the document itself is not changed.
    DocumentPtr Apply(const DocumentPtr& document, const Values& values);
    // The shortage text, else one line per counter with the range it took.
    std::string Summary() const;
    // The product name of the first short GTIN, else that GTIN; "" when nothing is short.
    std::string ShortageProduct() const;
    // Whether some copy still lacks a marking code.
    bool Short() const noexcept { return !shortages_.empty(); }

    // When codes are short and the pool is pooled: asks it for the missing codes and refills the
    // shortages when it has them all. Blocks: run it on a worker. The pool's failures pass.
    void CoverFromPool(CodePool& pool, std::stop_token stop);
    // Gives the short copies free codes of the store where it now has them, also in the copies
    // already filled with samples; DataChangedMessage when one copy holds one product's sample at
    // two short places.
    void Refill();

    // Reserves every code of the run for the job, then moves the counters past the run's copies.
    // Fails with Summary while codes are short; reserves nothing when a step fails.
    void Reserve();
    // Announces that labels 1 to `count` are being sent; the store records the attempt.
    void Attempt(std::int32_t count);
    // The count of the last Attempt; 0 before one.
    std::int32_t Attempted() const noexcept { return attempted_; }
    // The store settles the run's attempt: the codes of the first `sent` labels printed, the rest free.
    void FinishAttempt(std::int32_t sent) const;
    // Every reserved code of the run becomes printed.
    void Printed() const;
    // Gives back what was not used: the counters fall back to the first unused copy, the codes
    // beyond each variable's used count go free. False when another run moved a counter meanwhile.
    bool Release(const UsedCounts& used = {}) const;
    // The reprint-journal job of the run: one label per copy with codes whose code positions are
    // all below the limit; each copy's document (or the layout, when given) saved for reprints.
    ReprintJob ReprintRecord(const CodeLimit& limit, const Orvane::Core::Json* layout = nullptr) const;
    // Keeps the sheet of a copy (1-based) for its reprint record: the layout with only the placement
    // `key`, without that placement's document. Only when the run takes marking codes.
    void RememberPlacement(std::int32_t copy, const Orvane::Core::Json& sheetLayout, const std::string& key);
    // The run's codes in the order they were taken.
    std::vector<std::string> AllCodes() const;

    // What a resumable print job keeps of a run of `labels` copies of one document.
    struct JobValues {
        // Counter variable id -> the number of the first copy.
        std::map<std::string, std::int64_t, std::less<>> FirstNumbers;
        // Marking-code variable id -> one code per copy, in copy order.
        std::map<std::string, std::vector<std::string>, std::less<>> Codes;
    };
    // None when the copies take anything a job cannot put back from those values alone: codes
    // written on the label or in a picture, a counter or code list not taken by every copy.
    std::optional<JobValues> ForJob(std::int64_t labels) const;

    // ExportNumbering
    void ValidateMarkPlacement(const Orvane::Core::Json& document) const override;
    DocumentPtr Number(const DocumentPtr& document) override;
    void RememberSelectedLayout(const Orvane::Core::Json& barcodeDocument,
        const Orvane::Core::Json& templateDocument, const Orvane::Core::Json& barcode) override;
    bool Any() const override;
    bool ExportsMarks() const override;
    void ReserveExport(const std::string& target, const std::string& temporary, std::span<const unsigned char> bytes,
        const std::optional<std::string>& outputKind) override;
    void CancelFileExport() override;
    bool FinishExport() override;
    void WithExportLock(const std::function<void()>& action) override;

private:
    struct CounterRun {
        Orvane::Core::Json Variable;
        std::int64_t Base = 0;
        std::int64_t Copies = 0;
    };
    struct CodesTaken {
        Orvane::Core::Json Variable;
        std::vector<std::string> Codes;
    };
    struct Cursor {
        std::shared_ptr<const std::vector<std::string>> Candidates;
        std::size_t Next = 0;
    };
    struct Shortage {
        std::string VariableId;
        std::string Gtin;
        std::optional<std::string> Fixed;
        // Copies of the visible matrices, for the kind check of a code found later.
        std::vector<Orvane::Core::Json> Matrices;
        std::string Token;
        std::int64_t Position = 0;
        bool Remark = false;
        // Filled copies that show the sample of this place.
        std::vector<std::shared_ptr<Orvane::Core::Json>> SampleUses;
    };

    void TakeCounters(const Orvane::Core::Json& document, Values& values);
    // True when the copy took a marking-code variable.
    bool TakeCodes(const LiteralTemplate& copy, Values& values);
    std::optional<std::string> NextFreeCode(const DocumentPtr& document, const std::string& gtin, bool remark);
    std::optional<std::string> LiteralCode(const std::string& code);
    std::optional<std::string> RefillCode(const Shortage& shortage,
        std::map<std::string, Cursor, std::less<>>& lists);
    void FillShortage(const Shortage& shortage, const std::string& code);
    // The template of the copy: plain variables fixed first when a matrix combines them.
    LiteralTemplate TemplateOf(const DocumentPtr& document, const Values& values);
    std::vector<FieldCounterStore::Change> CounterMoves() const;
    void ReserveWith(const std::vector<unsigned char>* content);
    void ReserveCodes(const std::vector<unsigned char>* content) const;
    void ThrowIfRefused(bool exchanged) const;

    struct CopyWithCodes {
        DocumentPtr Template;
        Values Taken;
        std::int32_t Number = 0;
    };

    const FieldCounterStore& counters_;
    const HonestCodeStore& codes_;
    const PictureMarks& pictures_;
    LabelMarks marks_;
    Orvane::Core::DocumentFields::Time printTime_;
    std::string jobId_;
    std::map<DocumentPtr, LiteralTemplate> templates_;
    std::vector<std::string> literals_;
    std::map<std::string, CounterRun, std::less<>> counterRuns_;
    std::vector<std::string> counterOrder_;
    std::map<std::string, CodesTaken, std::less<>> codesTaken_;
    std::vector<std::string> codeOrder_;
    std::map<std::string, Cursor, std::less<>> cursors_;
    std::map<std::string, std::int64_t, std::less<>> needed_;
    std::map<std::string, std::int64_t, std::less<>> missing_;
    std::vector<Shortage> shortages_;
    std::set<std::string, std::less<>> usedKeys_;
    std::optional<std::string> organisation_;
    std::int64_t copies_ = 0;
    std::int32_t attempted_ = 0;
    const ReprintDocs& docs_;
    Settings settings_;
    std::vector<CopyWithCodes> copiesWithCodes_;
    struct AllowedKey {
        DocumentPtr Template;
        std::string Gtin;
        std::string Key;
    };
    // Keys taken from lists restricted by AllowedKeys, checked again when reserving.
    std::vector<AllowedKey> allowedTaken_;
    std::optional<HonestCodeStore::ExportReservation> exportReservation_;
    std::optional<Orvane::Core::Json> exportLayout_;
    // Copy number -> its sheet with the one placement.
    std::map<std::int32_t, Orvane::Core::Json> placements_;
};

}
