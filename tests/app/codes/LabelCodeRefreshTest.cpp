// A label's code files read again from disk through the main window's part: a moved file asked for
// by name, a cancelled question leaving the store as it was, the reports of two files prefixed with
// their names, and the panel rebuilt after the last file.
#include "../DialogTestSupport.h"
#include "../../appcore/CodeStoreTestSupport.h"

#include "appcore/sources/LabelCodeFiles.h"
#include "codes/HonestCodes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace LabelCodeRefreshTests {

using CodeStoreTests::StoreCodeText;
using CodeStoreTests::StoreFixture;
using CodeStoreTests::StoreGtin;
using Orvane::Core::Json;

constexpr const char* RefreshedOrganisation = "7707083893";

// Refreshes the code files of one label without opening the codes window. The current document and
// its files are handed over by callbacks, so each refresh works from the label and the store as
// they are at that moment. Questions for a path and panel rebuilds are recorded for the tests to
// count.
class LabelCodeRefreshTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        store.store.SelectOrganisation(RefreshedOrganisation);
        codes = std::make_unique<Tamsel::HonestCodes>(context, store.store,
            Tamsel::HonestCodes::Shell {.Window = &editor,
                .StatusText = [this] { return status; },
                .ShowStatus = [this](const QString& text) { status = text; },
                .Reprint = {},
                .PickFile = [this](QWidget*, std::string title) -> QCoro::Task<std::optional<std::string>> {
                    asked.push_back(title);
                    co_return answer;
                },
                .CurrentDocument = [this] { return std::make_shared<const Json>(label); },
                .ZiverFiles =
                    [this](const Json& document) {
                        // The list is read from the store on each call, so a refresh after an
                        // earlier one sees the sources that one wrote.
                        return Tamsel::LabelCodeFiles::Files(
                            std::make_shared<const std::vector<Tamsel::HonestFile>>(Tamsel::HonestFiles::WithEarlier(store.store)),
                            std::nullopt, document);
                    },
                .PanelChanged = [this] { ++panelRebuilds; }});
    }

    // A loaded file of the codes with their lines, read from its path.
    std::string Load(const std::string& name, const std::string& text)
    {
        const std::string path = store.folder.Write(name, text);
        Tamsel::HonestCodeStore::ImportOptions options;
        options.File = Tamsel::HonestFiles::Source(name, RefreshedOrganisation, path);
        std::vector<std::string> lines;
        // Splits at line feeds and keeps empty lines. For "a\nb" the starts are 0 and 2, then 4,
        // which is past the size of 3 and ends the loop. Because the start may equal the size, a
        // closing line feed yields a last empty line and an empty text yields one.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        store.store.Import(name, lines, options);
        return path;
    }
    // Gives back the error the refresh ended with. The tests read a null pointer as success.
    std::exception_ptr Refresh() { return DialogTestSupport::FailureOf(codes->RefreshHonestFiles()); }

    StoreFixture store;
    // Its single variable names the product whose codes the tests load, and that ties those files
    // to this label.
    Json label {{"id", "label-1"},
        {"variables", Json::array({Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", StoreGtin}}})}};
    std::unique_ptr<Tamsel::HonestCodes> codes;
    std::optional<std::string> answer;
    std::vector<std::string> asked;
    QString status;
    int panelRebuilds = 0;
};

TEST_F(LabelCodeRefreshTest, AMovedFileIsAskedForAndACancelLeavesTheStoreButStillRebuildsThePanel)
{
    const std::string path = Load("codes.txt", StoreCodeText(1) + "\n" + StoreCodeText(2));
    // The store still records the old path, so the refresh finds nothing there and has to ask. No
    // answer is set yet, which makes the first question a cancelled one.
    std::filesystem::remove(path);
    ASSERT_TRUE(codes->HonestRefreshable(label));
    const std::string before = store.FileText();

    EXPECT_FALSE(Refresh());
    EXPECT_EQ(asked, std::vector<std::string> {"Укажите файл кодов «codes.txt»"});
    EXPECT_EQ(store.FileText(), before);
    EXPECT_EQ(panelRebuilds, 1);
    EXPECT_EQ(codes->LastReport(), "");

    // The new file has code 1 and a bad line but lacks code 2. The product therefore goes from two
    // keys to one, and the bad line gives the report.
    answer = store.folder.Write("moved/codes.txt", StoreCodeText(1) + "\nне код\n");
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(asked.size(), 2U);
    const auto files = store.store.AllFiles();
    ASSERT_EQ(files.size(), 1U);
    // Only the end is compared, because the folder in front of it is the test's own temporary one.
    EXPECT_TRUE(files[0].Source.ends_with("/moved/codes.txt")) << files[0].Source;
    EXPECT_EQ(files[0].Keys.at(StoreGtin).size(), 1U) << "the free code gone from the file went";
    EXPECT_EQ(status.toStdString(), codes->LastReport());
    EXPECT_TRUE(codes->LastReport().starts_with("Пропущена 1 строка")) << codes->LastReport();
}

TEST_F(LabelCodeRefreshTest, TwoFilesReportEachSkippedTextAfterTheirNames)
{
    Load("a.txt", StoreCodeText(1));
    Load("b.txt", StoreCodeText(2));
    // Both files are written again at their recorded paths, so no question is needed and each adds
    // one skipped line.
    store.folder.Write("a.txt", StoreCodeText(1) + "\nплохо\n");
    store.folder.Write("b.txt", StoreCodeText(2) + "\nхуже\n");

    EXPECT_FALSE(Refresh());
    EXPECT_TRUE(asked.empty());
    const std::string& report = codes->LastReport();
    EXPECT_TRUE(report.starts_with("a.txt — Пропущена 1 строка")) << report;
    // The leading space in the searched text shows that the second report follows the first on the
    // same line, set apart from it.
    EXPECT_NE(report.find(" b.txt — Пропущена 1 строка"), std::string::npos) << report;
}

TEST_F(LabelCodeRefreshTest, AFileLargerThan64MiBStopsTheRefreshWithItsName)
{
    const std::string path = Load("big.txt", StoreCodeText(1));
    // This is 64 × 1024 × 1024 + 1, one byte over the limit. Resizing lengthens the file without
    // the test having to write that much data.
    std::filesystem::resize_file(path, 67'108'865);
    const std::exception_ptr failure = Refresh();
    ASSERT_TRUE(failure);
    try {
        // An error of another type is not caught here and fails the test, so the type is checked
        // along with the message.
        std::rethrow_exception(failure);
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_EQ(std::string(error.what()), "Файл кодов «big.txt» больше 64 МБ");
    }
    EXPECT_EQ(panelRebuilds, 0) << "an error ends the refresh before the panel";
}

}
