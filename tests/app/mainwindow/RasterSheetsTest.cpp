// Picture files of numbered sheets written one by one: a sheet whose numbers moved since they were
// confirmed ends the run with the sheets before it written and accounted, a stop after four of
// nine leaves four, and a run with marking codes keeps its sealed pictures in a private folder
// that is gone however the run ends. The composition file's pictures filled to depth 8 only.
#include "SheetExportFixture.h"

#include "mainwindow/output/sheets/RasterSheets.h"
#include "mainwindow/output/sheets/ZiverPictures.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "rendering/pdf/CancelledError.h"

#include <QImage>
#include <QPainter>

#include <optional>
#include <stop_token>

namespace {

using namespace SheetExportTests;
using Tamsel::RasterSheets;

class RasterSheetsTest : public SheetExportFixture {
protected:
    // Every page of the composition numbered, with its targets in the files folder.
    RasterSheets::Plan PlanOfAllPages() { return PlanOfAllPages(composition); }
    RasterSheets::Plan PlanOfAllPages(const Composition& of)
    {
        const std::vector<std::int32_t> indices = Orvane::Print::SheetOutputPolicy::Indices(of, true);
        RasterSheets::Plan plan;
        plan.Unnumbered = Orvane::Print::SheetOutputPolicy::CaptureSheets(of, indices);
        plan.Sheets = plan.Unnumbered;
        Numbering()(plan.Sheets);
        plan.Targets = RasterSheets::Targets(files.Path(), indices, "png");
        plan.Format = "png";
        plan.Dpi = 100;
        return plan;
    }

    // The run to its end; its failure, none when it wrote every sheet.
    std::exception_ptr Write(RasterSheets::Plan plan, RasterSheets::Progress progress, std::stop_token stop = {})
    {
        return DialogTestSupport::FailureOf(RasterSheets::WriteRasterSheets(
            &editor, std::move(plan), Numbering(), shaper, std::move(progress), std::move(stop), written));
    }

    static std::string Message(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    std::shared_ptr<std::vector<std::string>> written = std::make_shared<std::vector<std::string>>();
};

TEST_F(RasterSheetsTest, NumbersThatMovedSinceTheyWereConfirmedStopTheRunAfterTheSheetsBefore)
{
    Fill(3, 2, CounterLabel());
    const RasterSheets::Plan plan = PlanOfAllPages();
    const auto bump = [this](std::int32_t done) {
        if (done == 1) {
            // Another output took numbers meanwhile.
            Tamsel::FieldCounterStore(profile.Path("field-counters.json")).Set({{CounterId, 50}});
        }
    };
    const std::exception_ptr failure = Write(plan, bump);
    ASSERT_TRUE(failure);
    EXPECT_EQ(Message(failure), "Данные изменились. Повторите действие");
    EXPECT_EQ(Files(), (std::vector<std::string> {"Лист 1.png"}));
    EXPECT_EQ(*written, (std::vector<std::string> {plan.Targets[0].Path()}));
    EXPECT_EQ(NextNumber(), 50) << "the first sheet's two numbers were accounted before the store moved on";
}

TEST_F(RasterSheetsTest, AStopAfterFourOfNineSheetsLeavesFourFiles)
{
    Fill(9, 1, CounterLabel());
    std::stop_source stop;
    const std::exception_ptr failure = Write(PlanOfAllPages(), [&stop](std::int32_t done) {
        if (done == 4) {
            stop.request_stop();
        }
    }, stop.get_token());
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Tamsel::CancelledError);
    EXPECT_EQ(Files(), (std::vector<std::string> {"Лист 1.png", "Лист 2.png", "Лист 3.png", "Лист 4.png"}));
    EXPECT_EQ(written->size(), 4u);
    EXPECT_EQ(NextNumber(), 5) << "only the written sheets took their numbers";
}

TEST_F(RasterSheetsTest, ASealedRunRemovesItsFolderAfterSuccessFailureAndStop)
{
    const std::vector<std::string> codes = ShellOutputSupport::MarkingCodes(Gtin, "SheetSealed", 6);
    ASSERT_EQ(Codes().Import("codes.txt", codes, {}).AcceptedTotal(), 6);
    enum class End { Success, Failure, Stop };
    for (const End end : {End::Failure, End::Stop, End::Success}) {
        Composition fresh {[](const Json&) {}};
        fresh.AddPage();
        const auto index = static_cast<int>(end);
        fresh.Edit([&](Json& value, std::vector<std::string>&) {
            value["sheets"][0]["placements"]["0"] = Placement(CodeLabel(codes[std::size_t(2 * index)]), 1);
            value["sheets"][1]["placements"]["0"] = Placement(CodeLabel(codes[std::size_t(2 * index + 1)]), 2);
        });
        std::stop_source stop;
        RasterSheets::Plan plan = PlanOfAllPages(fresh);
        // The symbol read back needs whole dots of several pixels.
        plan.Dpi = 300;
        std::vector<std::string> during;
        const std::exception_ptr failure = Write(plan, [&](std::int32_t done) {
            during = SealedFolders();
            if (end == End::Stop) {
                stop.request_stop();
            } else if (end == End::Failure && done == 2) {
                std::filesystem::create_directories(plan.Targets[1].Path());
            }
        }, stop.get_token());
        EXPECT_EQ(during.size(), 1u) << "the pictures wait sealed in a folder of their own";
        EXPECT_TRUE(SealedFolders().empty()) << static_cast<int>(end);
        EXPECT_EQ(bool(failure), end != End::Success);
        if (end == End::Success) {
            QImage sheet;
            ASSERT_TRUE(sheet.load(QString::fromStdString(plan.Targets[1].Path()), "PNG"));
            // The store's second free code: the failed and the stopped run printed none.
            const std::string serial = codes[1].substr(18, 13);
            // Over white paper, as it prints: the file keeps what the labels leave uncovered clear.
            QImage paper(sheet.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            QPainter(&paper).drawImage(0, 0, sheet);
            // The first cell, where the label lies.
            const QImage cell = paper.copy(0, 0, paper.width() / 3, paper.height() / 7);
            const std::string read = ShellOutputSupport::ReadSymbol(cell, ZXing::BarcodeFormat::DataMatrix);
            EXPECT_NE(read.find(serial), std::string::npos) << read;
        }
        std::filesystem::remove_all(files.Path());
        std::filesystem::create_directories(files.Path());
    }
}

TEST_F(RasterSheetsTest, APlanOfUnequalLengthsOrAnotherFormatIsRefused)
{
    Fill(2, 1, CounterLabel());
    RasterSheets::Plan shorter = PlanOfAllPages();
    shorter.Targets.pop_back();
    RasterSheets::Plan svg = PlanOfAllPages();
    svg.Format = "svg";
    for (RasterSheets::Plan* plan : {&shorter, &svg}) {
        EXPECT_EQ(Message(Write(std::move(*plan), [](std::int32_t) {})), RasterSheets::PlanRefused);
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(RasterSheetsTest, PicturesAreFilledWhereEmptyDownToDepthEight)
{
    const Json label = CounterLabel();
    // A placement object at the depth: the root's "a" holds an object at depth 1, and so on down.
    const auto nested = [&](int depth, Json placement) {
        Json node = std::move(placement);
        for (int level = depth; level > 0; --level) {
            node = Json {{"a", node}};
        }
        return node;
    };
    const Json empty {{"document", label}, {"previewPNGBase64", ""}};
    const Json kept {{"document", label}, {"previewPNGBase64", "AAAA"}};
    const Json without {{"document", label}};
    struct Case {
        Json root;
        std::vector<std::string> path;
        // Empty: a picture drawn in its place.
        std::optional<std::string> kept;
    };
    const std::vector<std::string> atEight(8, "a");
    const std::vector<std::string> atNine(9, "a");
    const Case cases[] = {{nested(8, empty), atEight, std::nullopt}, {nested(9, empty), atNine, ""},
        {nested(2, kept), {"a", "a"}, "AAAA"}};
    for (const Case& c : cases) {
        const Json result = Json::parse(Tamsel::ZiverPictures::WithZiverPictures(c.root.dump(), shaper.get()));
        const Json* node = &result;
        for (const std::string& key : c.path) {
            node = &node->at(key);
        }
        const std::string picture = node->at("previewPNGBase64").get<std::string>();
        if (c.kept) {
            EXPECT_EQ(picture, *c.kept) << c.path.size();
        } else {
            EXPECT_GT(picture.size(), 100u) << c.path.size();
        }
    }
    EXPECT_FALSE(Json::parse(Tamsel::ZiverPictures::WithZiverPictures(without.dump(), shaper.get())).contains("previewPNGBase64"));
    for (const std::string unreadable : {"[1, 2]", "{\"a\": ", "not json"}) {
        EXPECT_EQ(Tamsel::ZiverPictures::WithZiverPictures(unreadable, shaper.get()), unreadable);
    }
}

}
