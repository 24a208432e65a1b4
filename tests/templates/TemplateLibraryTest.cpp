// The built-in template catalogue: how its file is read, and what the shipped one must hold.
#include "templates/TemplateLibrary.h"

#include "appcore/shell/ShellTables.h"
#include "core/document/CompleteValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "sheet/SheetLayout.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "templates/MergeSheetTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::TemplateLibrary;

// Reads catalogues from literal text, from a temporary folder and from the binary folder, going
// from the parsing rules to the content of the shipped records. The shipped tests share a fixture
// that loads the library and installs the policy, then hold the records against the document,
// sheet and wizard rules. Record finds one by id and returns null when none matches; its pointer
// leads into the caller's vector, which must outlive it.
const Json* Record(const std::vector<Json>& records, const std::string& id)
{
    for (const Json& record : records) {
        if (record.value("id", "") == id) {
            return &record;
        }
    }
    return nullptr;
}

TEST(TemplateCatalogueTest, KeepsObjectEntriesInOrderAndSkipsTheRest)
{
    const auto records = TemplateLibrary::ReadCatalogue(R"([{"id":"a"}, 5, null, "x", [1], {"id":"b"}])");
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]["id"], "a");
    EXPECT_EQ(records[1]["id"], "b");
    EXPECT_TRUE(TemplateLibrary::ReadCatalogue("[]").empty());
}

// Two refusals are kept apart: well-formed JSON that is not an array gives InvalidDataError with
// the catalogue's message, while text the parser rejects gives JsonParseError.
TEST(TemplateCatalogueTest, RefusesAnythingButAnArrayOfJson)
{
    for (const std::string text : {R"({"id":"a"})", "5", "null", R"("text")"}) {
        try {
            TemplateLibrary::ReadCatalogue(text);
            ADD_FAILURE() << text;
        } catch (const Tamsel::InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), TemplateLibrary::DamagedCatalogue) << text;
        }
    }
    // Nesting of 64 arrays is accepted below and 65 is refused. The accepted text yields no
    // records, since its one entry is an array and not an object.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    for (const std::string& text : {std::string("[{\"id\":1,}]"), std::string("[{\"a\":1,\"a\":2}]"),
             std::string("[1] // note"), std::string(""), deep}) {
        EXPECT_THROW(TemplateLibrary::ReadCatalogue(text), Tamsel::JsonParseError) << text;
    }
    EXPECT_NO_THROW(TemplateLibrary::ReadCatalogue(std::string(64, '[') + std::string(64, ']')));
}

TEST(TemplateCatalogueTest, AMissingCatalogueFailsTheLibraryAndACopyNeverChangesIt)
{
    const TempFolder folder;
    // The constructor itself reads the file, so the failure comes before any call to All(). This
    // has to run while the folder is still empty.
    EXPECT_THROW(TemplateLibrary library(folder.Path()), Orvane::Platform::IoError);

    folder.Write(TemplateLibrary::CatalogueFile, R"([{"id":"a","sheet":{"rows":2}}])");
    const TemplateLibrary library(folder.Path());
    // auto without a reference makes this a copy, so the edit below reaches nested values of the
    // copy alone.
    auto all = library.All();
    all[0]["sheet"]["rows"] = 9;
    EXPECT_EQ(library.All()[0]["sheet"]["rows"], 2);
    EXPECT_EQ(library.Builtins(), library.All());
}

class ShippedCatalogueTest : public testing::Test {
protected:
    // GoogleTest builds the fixture's members before SetUp, so the catalogue is loaded before the
    // policy is installed; the test bodies run with both.
    void SetUp() override { TestSupport::InstallShippedPolicy(); }

    const TemplateLibrary library {ZQ_BIN_DIR};
};

TEST_F(ShippedCatalogueTest, EveryRecordIsABuiltInTemplateWithAValidLabel)
{
    const auto records = library.All();
    std::set<std::string> ids;
    for (const Json& record : records) {
        const std::string id = ValueRules::S(record, "id");
        SCOPED_TRACE(id);
        // insert reports false for an id already seen, so a duplicate fails here.
        EXPECT_TRUE(ids.insert(id).second);
        EXPECT_EQ(record["builtin"], true);
        EXPECT_EQ(record["kind"], "format");
        EXPECT_FALSE(ValueRules::S(record, "name").empty());
        EXPECT_NO_THROW(Tamsel::CompleteValues::Validate(record["document"]));
        const std::string type = ValueRules::S(record, "type");
        if (type == "sheet") {
            const Json format = Tamsel::MergeSheetTemplate(record);
            EXPECT_NO_THROW(Orvane::SheetComposition::SheetLayout::Validate(format));
            // Merging fills in missing keys and drops unknown ones, so equality means the shipped
            // sheet is already complete, has no stray keys and carries the record's own id and
            // name.
            EXPECT_EQ(format, record["sheet"]);
            const Json& label = record["document"]["ziver"];
            // The label must fill its cell exactly, so a change to one size needs the same change
            // to the other.
            EXPECT_EQ(label["widthMM"], format["cellWidthMM"]);
            EXPECT_EQ(label["heightMM"], format["cellHeightMM"]);
        } else {
            // Any type other than sheet lands here, so a misspelt or new one fails.
            EXPECT_EQ(type, "thermal");
            EXPECT_FALSE(record.contains("sheet"));
        }
    }
}

TEST_F(ShippedCatalogueTest, HoldsTheRecordsTheWizardCopies)
{
    const auto records = library.All();
    const Json* thermal = Record(records, "thermal-58x40");
    // ASSERT leaves the test on null, which protects the dereferences that follow.
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ((*thermal)["type"], "thermal");
    EXPECT_EQ((*thermal)["document"]["ziver"]["widthMM"], 58);
    EXPECT_EQ((*thermal)["document"]["ziver"]["heightMM"], 40);
    EXPECT_TRUE((*thermal)["document"]["elements"].empty());

    for (const Tamsel::WizardSize& size : Tamsel::ShellTables::SheetSizes()) {
        SCOPED_TRACE(size.SheetId);
        const Json* record = Record(records, size.SheetId);
        ASSERT_NE(record, nullptr);
        const Json& sheet = (*record)["sheet"];
        // An empty Grid marks a size that takes the whole page; it is compared as "1 × 1" and is
        // exempt from the A4 check below.
        const bool wholePage = size.Grid.empty();
        const double columns = ValueRules::N(sheet, "columns");
        const double rows = ValueRules::N(sheet, "rows");
        // Columns come first: 3 columns and 8 rows give "3 × 8". Without the casts to int,
        // to_string would print the doubles with six decimals and never match.
        EXPECT_EQ(wholePage ? std::string("1 × 1") : size.Grid,
            std::to_string(static_cast<int>(columns)) + " × " + std::to_string(static_cast<int>(rows)));
        EXPECT_NEAR(ValueRules::N(sheet, "cellWidthMM"), size.W, 1e-9);
        EXPECT_NEAR(ValueRules::N(sheet, "cellHeightMM"), size.H, 1e-9);
        if (!wholePage) {
            EXPECT_EQ(sheet["pageWidthMM"], 210);
            EXPECT_EQ(sheet["pageHeightMM"], 297);
        }
    }
}

}
