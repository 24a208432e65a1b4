// The reprint journal: printed labels recorded per job, offered again while their codes stay
// printed here, and the label documents no record needs deleted.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;
using Tamsel::ReprintJob;
using Tamsel::ReprintZiver;

namespace {

// Checks the reprint journal against a temporary store file: each test seeds it through
// WriteReprintStore, calls Remember, Reprints or PruneReprintDocs, and then looks at what
// ReadQuery or the document folder holds. A label is judged by the state of its codes when it is
// remembered, and judged again when it is offered. Labels without codes are kept only for the jobs
// with market- ids, which are tied to an owner instead. Pruning goes by the records, so the
// journal, pending prints and exports must be written before it runs.
constexpr const char* ReprintOrganisation = "7707083893";

// The documents are only saved here; nothing is remembered through them.
class NoJournalForReprints final : public Tamsel::ReprintJournal {
public:
    void Remember(const std::string&, const std::string&, const std::string&, std::int32_t, std::span<const ReprintZiver>) override {}
};

// Codes 1 to 4: 1-3 printed for the organisation, 4 free.
void WriteReprintStore(StoreFixture& fixture, const std::function<void(HonestCodeStore::Data&)>& shape = {})
{
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = ReprintOrganisation;
    HonestCodeStore::Product product;
    product.Gtin = StoreGtin;
    for (int n = 1; n <= 4; ++n) {
        HonestCodeStore::Entry entry;
        entry.Code = StoreCodeText(n);
        entry.Owner = ReprintOrganisation;
        // Entry 4 skips this branch and keeps its default State, which counts as free, so a label
        // carrying code 4 must be turned away.
        if (n <= 3) {
            entry.State = "printed";
            entry.PrintedAt = Tamsel::OffsetDateTime::Now();
        }
        product.Codes.Add(StoreKeyOf(n), std::move(entry));
    }
    content->Products.push_back(std::move(product));
    // Runs after the product is added, so a shape can reach Products[0] and change its entries by
    // key. The default argument is an empty function, and calling that would throw.
    if (shape) {
        shape(*content);
    }
    fixture.store.Write(content, false);
}

ReprintZiver ReprintLabel(int position, std::string doc, std::optional<int> code)
{
    ReprintZiver label;
    label.Position = position;
    label.Doc = std::move(doc);
    // With no code given, Codes stays an empty map, which is how a label without codes is told
    // apart.
    if (code) {
        label.Codes["code"] = StoreCodeText(*code);
    }
    return label;
}

ReprintJob ReprintRecord(const std::string& id, std::vector<ReprintZiver> labels, std::optional<std::string> owner = std::nullopt)
{
    ReprintJob job;
    job.Id = id;
    job.Title = id;
    job.Printer = "TSC";
    // Has to come before labels is moved from below, or the count would be taken from an emptied
    // vector.
    job.Total = static_cast<std::int32_t>(labels.size());
    job.Labels = std::move(labels);
    job.Owner = std::move(owner);
    return job;
}

std::vector<std::string> ReprintIds(const std::vector<ReprintJob>& jobs)
{
    // Keeps the order of the jobs, because the tests check which job comes first as well as which
    // are present.
    std::vector<std::string> ids;
    for (const auto& job : jobs) {
        ids.push_back(job.Id);
    }
    return ids;
}

std::vector<std::string> ReprintDocsOf(const ReprintJob& job)
{
    std::vector<std::string> docs;
    for (const auto& label : job.Labels) {
        docs.push_back(label.Doc);
    }
    return docs;
}

}

TEST(CodeStoreReprints, ASecondRememberAddsOnlyNewPositionsKeepsItsTimeAndMovesTheJobLast)
{
    ClockScope time;
    StoreFixture fixture;
    WriteReprintStore(fixture);
    // Position 2 is given before position 1 on purpose: the a, b, c expected at the end shows that
    // the record keeps its labels sorted by position.
    const std::vector<ReprintZiver> first {ReprintLabel(2, "b", 2), ReprintLabel(1, "a", 1)};
    fixture.store.Remember("print-a", "Этикетка", "TSC", 3, first, std::nullopt);
    const auto recorded = fixture.store.ReadQuery()->Reprint.at(0).At;
    fixture.store.Remember("print-b", "Другая", "TSC", 1, std::vector {ReprintLabel(1, "x", 3)}, std::nullopt);

    // Without this shift a renewed At could equal the recorded one, and the check that the time is
    // kept would prove nothing.
    time.clock->now += std::chrono::hours(2);
    // Through the interface the reprint documents use.
    Tamsel::ReprintJournal& journal = fixture.store;
    // Position 2 returns with another document, yet the recorded "b" stays; only position 3 is
    // new. The record still moves behind print-b, so it is found at index 1 below.
    journal.Remember("print-a", "Этикетка", "TSC", 3, std::vector {ReprintLabel(3, "c", 3), ReprintLabel(2, "changed", 2)});

    const auto content = fixture.store.ReadQuery();
    EXPECT_EQ(ReprintIds(content->Reprint), (std::vector<std::string> {"print-b", "print-a"}));
    const auto& job = content->Reprint.at(1);
    EXPECT_EQ(ReprintDocsOf(job), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(job.At, recorded);
    EXPECT_FALSE(job.Owner);
}

TEST(CodeStoreReprints, OnlyLabelsWhoseCodesArePrintedAreRemembered)
{
    StoreFixture fixture;
    WriteReprintStore(fixture);
    // The raw file text is compared, so an empty record left behind by a call that kept no labels
    // would show up as well.
    const std::string before = TempFolder::Read(fixture.store.Path());
    // A free code, a code the store does not know, a label without codes.
    const std::vector<ReprintZiver> labels {ReprintLabel(1, "a", 4), ReprintLabel(2, "b", 9), ReprintLabel(3, "c", std::nullopt)};
    fixture.store.Remember("print-a", "Этикетка", "TSC", 3, labels, std::nullopt);
    fixture.store.Remember("print-a", "Этикетка", "TSC", 3, {}, std::nullopt);
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);

    auto mixed = labels;
    // Label 2 now joins unknown code 9 with printed code 1: one printed code is not enough when
    // another on the same label fails. Label 4 carries codes 1 and 2, both printed, and is the
    // only one kept.
    mixed[1].Codes["second"] = StoreCodeText(1);
    mixed.push_back(ReprintLabel(4, "d", 1));
    mixed.back().Codes["second"] = StoreCodeText(2);
    fixture.store.Remember("print-a", "Этикетка", "TSC", 4, mixed, std::nullopt);
    EXPECT_EQ(ReprintDocsOf(fixture.store.ReadQuery()->Reprint.at(0)), std::vector<std::string> {"d"});
}

TEST(CodeStoreReprints, AMarketplaceJobKeepsLabelsWithSavedDocumentsUnderTheStoresOrganisation)
{
    StoreFixture fixture;
    WriteReprintStore(fixture);
    NoJournalForReprints noJournal;
    const Tamsel::ReprintDocs documents(fixture.vault, noJournal);
    const std::string saved = documents.Save(Orvane::Core::Json {{"title", "Ozon"}}, false, fixture.folder.Path("profile/reprint-labels"));
    // A name with no file behind it. Having no codes to go by, a marketplace label is kept only if
    // its document exists, so label 2 drops out.
    const std::string missing = std::string(32, 'a');
    const std::vector<ReprintZiver> labels {ReprintLabel(1, saved, std::nullopt), ReprintLabel(2, missing, std::nullopt)};
    // No owner is passed here, so the record takes the store's organisation; the next call passes
    // "5001", which is kept as given.
    fixture.store.Remember("market-00000000000000000000000000000001", "Ozon", "TSC", 2, labels, std::nullopt);
    fixture.store.Remember("market-00000000000000000000000000000002", "Ozon", "TSC", 2, labels, "5001");

    const auto content = fixture.store.ReadQuery();
    ASSERT_EQ(content->Reprint.size(), 2U);
    EXPECT_EQ(ReprintDocsOf(content->Reprint[0]), std::vector<std::string> {saved});
    EXPECT_EQ(content->Reprint[0].Owner, ReprintOrganisation);
    EXPECT_EQ(content->Reprint[1].Owner, "5001");
}

TEST(CodeStoreReprints, ReprintsOfferTheOrganisationsPrintedLabelsNewestFirst)
{
    StoreFixture fixture;
    WriteReprintStore(fixture, [](HonestCodeStore::Data& content) {
        // Code 2 is still in the printed state, but the conflict alone is enough to withhold a2,
        // o2 and b1.
        content.Products[0].Codes.Find(StoreKeyOf(2))->Conflict = true;
        // Oldest first, so the offer comes out reversed. print-a keeps only a1, as a2 is in
        // conflict and a3 has no code; the first market job belongs to another owner; the second
        // keeps o1; print-b loses its single label and disappears as a whole.
        content.Reprint = {
            ReprintRecord("print-a", {ReprintLabel(1, "a1", 1), ReprintLabel(2, "a2", 2), ReprintLabel(3, "a3", std::nullopt)}),
            ReprintRecord("market-00000000000000000000000000000001", {ReprintLabel(1, "m1", std::nullopt)}, "5001"),
            ReprintRecord("market-00000000000000000000000000000002", {ReprintLabel(1, "o1", std::nullopt), ReprintLabel(2, "o2", 2)},
                ReprintOrganisation),
            ReprintRecord("print-b", {ReprintLabel(1, "b1", 2)}),
        };
    });
    const auto offered = fixture.store.Reprints();
    EXPECT_EQ(ReprintIds(offered), (std::vector<std::string> {"market-00000000000000000000000000000002", "print-a"}));
    EXPECT_EQ(ReprintDocsOf(offered.at(0)), std::vector<std::string> {"o1"});
    EXPECT_EQ(ReprintDocsOf(offered.at(1)), std::vector<std::string> {"a1"});
    // The journal itself is left as it is.
    EXPECT_EQ(fixture.store.ReadQuery()->Reprint.size(), 4U);
}

TEST(CodeStoreReprints, PruningKeepsEveryRecordedDocumentAndPlacement)
{
    StoreFixture fixture;
    WriteReprintStore(fixture, [](HonestCodeStore::Data& content) {
        // One label can need two files, its Doc and its Placement, and both have to survive.
        auto placed = ReprintLabel(1, "journal", 1);
        placed.Placement = "placement";
        content.Reprint = {ReprintRecord("print-a", {placed})};
        // Code 4 is free, so this label could not enter the journal yet. Its document is needed
        // all the same while the print is pending, and so is the export's below.
        content.PendingPrints = {ReprintRecord("print-b", {ReprintLabel(1, "pending", 4)})};
        HonestCodeStore::ExportReservation reservation;
        reservation.File = "/tmp/out.png";
        reservation.Digest = std::string(64, 'A');
        reservation.History = ReprintRecord("print-00000000000000000000000000000003", {ReprintLabel(1, "exported", 4)});
        content.Exports.emplace(reservation.History.Id, reservation);
    });
    // Files are matched to records by name without the extension: "journal" keeps journal.json and
    // "placement" keeps placement.vault. No record names "stale", so both its files go, while
    // notes.txt is not a label document and is left alone.
    for (const char* name : {"journal.json", "placement.vault", "pending.json", "exported.vault", "stale.json", "stale.vault", "notes.txt"}) {
        fixture.folder.Write(std::string("profile/reprint-labels/") + name, "{}");
    }
    fixture.store.PruneReprintDocs();
    std::vector<std::string> left;
    for (const auto& file : std::filesystem::directory_iterator(fixture.folder.Path("profile/reprint-labels"))) {
        left.push_back(file.path().filename().string());
    }
    // directory_iterator gives files in no particular order, so the names are sorted before they
    // are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> {"exported.vault", "journal.json", "notes.txt", "pending.json", "placement.vault"}));
}
