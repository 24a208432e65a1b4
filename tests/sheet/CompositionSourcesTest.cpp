// Sources of a composition: adding, dropping, removing, publishing, and importing compositions.
#include "CompositionTestSupport.h"

#include "sheet/SheetLayout.h"

#include <string>
#include <vector>

namespace {

using namespace SheetTests;
using Orvane::Core::JsonEqual;
using Orvane::SheetComposition::PublishedSource;
using Orvane::SheetComposition::SheetLayout;

// Exercises the source list of a composition: adding, removing, dropping and publishing sources,
// and importing whole compositions. Each test drives one Composition built on FakeValidator, then
// reads back the source order, the current and selected sources, the copy counts and the hidden
// ids, which have to stay in step with one another. Add and PlaceInCell prepare the usual starting
// states. The change callback counts notifications, and the revision number shows whether a
// refused or empty operation left the composition untouched.
class CompositionSources : public testing::Test {
protected:
    void SetUp() override
    {
        composition.SetChanged([this] { ++events; });
    }

    // The number picks the label document, not the source id. No id is passed, so the composition
    // makes one, and it is read back through CurrentSource. This relies on AddSource making the
    // new source current; otherwise the dereference would have no value to read.
    std::string Add(unsigned long long document, const std::optional<std::string>& origin = std::nullopt,
        const std::optional<std::string>& category = std::nullopt)
    {
        composition.AddSource(Label(58, 40, document), "Метка", std::nullopt, category, origin, std::nullopt);
        return *composition.CurrentSource();
    }

    std::vector<std::string> SourceIds() const
    {
        // Ids come out in list order, newest added first, so tests can compare order and content
        // in one step.
        std::vector<std::string> ids;
        for (const Json* source : composition.CurrentSources()) {
            ids.push_back((*source)["id"]);
        }
        return ids;
    }

    void PlaceInCell(std::int32_t cell, const std::string& source)
    {
        // Placing works from the current selection, so both the source and the cell are set first.
        // They stay selected afterwards, which tests that look at the selection must allow for.
        composition.SelectedSources() = {source};
        composition.Selection({cell});
        composition.PlaceSelected(false);
    }

    Composition composition {FakeValidator};
    int events = 0;
};

TEST_F(CompositionSources, AddSourceBuildsTheSourceAndPutsItFirst)
{
    // This source gets a fixed id so that its whole JSON can be compared below. The next one gets
    // a generated id and moves in front of it, which is why the first is found at index 1.
    composition.AddSource(
        Label(58, 40, 1), "Файл", std::string("/tmp/label.ov"), std::string("pdf"), std::nullopt, Guid(50));
    const std::string second = Add(2);
    EXPECT_EQ(SourceIds(), (std::vector<std::string> {second, Guid(50)}));
    EXPECT_EQ(composition.CurrentSource(), second);
    EXPECT_EQ(composition.SelectedSources(), std::set<std::string> {second});
    EXPECT_EQ(composition.Copies(), (std::map<std::string, std::int64_t> {{Guid(50), 1}, {second, 1}}));
    const Json expected {
        {"id", Guid(50)},
        {"name", "Файл"},
        {"kind", "PDF"},
        {"document", Label(58, 40, 1)},
        {"previewPNGBase64", ""},
        {"sourceCategory", "pdf"},
        {"sourceWidthMM", 58},
        {"sourceHeightMM", 40},
        {"sourceFilePath", "/tmp/label.ov"},
    };
    // Comparing the dumped text is stricter than comparing values: it also notices a number
    // written differently, such as 58.0 in place of 58.
    EXPECT_EQ(composition.Sources()[1].dump(), expected.dump());
    EXPECT_EQ(composition.Sources()[0]["kind"], "Этикетка");
    EXPECT_TRUE(composition.Sources()[0]["sourceCategory"].is_null());
    EXPECT_TRUE(composition.Sources()[0]["sourceFilePath"].is_null());
    Add(3, std::nullopt, std::string("raster"));
    EXPECT_EQ(composition.Sources()[0]["kind"], "Изображение");
}

TEST_F(CompositionSources, AddSourceRefusesBadDocumentsBeforeAnyChange)
{
    Json bad = Label(58, 40);
    bad["bad"] = true;
    // Add(1) succeeds inside the lambda and only the second call fails. That is why the test ends
    // with exactly one source.
    EXPECT_EQ(CodedFailureOf([&] {
        Add(1);
        composition.AddSource(bad, "x", {}, {}, {}, {});
    }),
        "DOCUMENT: bad");
    Json sizeless = Label(58, 40);
    // This document passes the validator but has no height. The source's size is read from the
    // label, so AddSource must fail there too, before it changes the list or the revision.
    sizeless["ziver"].erase("heightMM");
    const auto revision = composition.Revision();
    EXPECT_EQ(
        CodedFailureOf([&] { composition.AddSource(sizeless, "x", {}, {}, {}, {}); }), "INVALID_NUMBER: heightMM");
    EXPECT_EQ(composition.Revision(), revision);
    EXPECT_EQ(SourceIds().size(), 1u);
}

TEST_F(CompositionSources, AddingASourceUnhidesItAndItsDocument)
{
    // Of the three hidden ids, 3 goes because it is the new source's own id and 1 because it
    // belongs to its document. Id 2 has nothing to do with either and stays hidden.
    composition.Edit([](Json& value, std::vector<std::string>&) {
        value["hiddenSourceIDs"] = Json::array({Guid(1), Guid(2), Guid(3)});
    });
    composition.AddSource(Label(58, 40, 1), "x", {}, {}, std::string("doc-a"), Guid(3));
    EXPECT_EQ(composition.Value()["hiddenSourceIDs"], Json::array({Guid(2)}));
    EXPECT_EQ(composition.Origins().at("doc-a"), Guid(3));
}

TEST_F(CompositionSources, RemoveSourcesKeepsPlacementsAndHidesTheIds)
{
    const std::string first = Add(1, std::string("doc-a"));
    const std::string second = Add(2);
    PlaceInCell(0, first);
    // The second argument hides ids beyond those of the removed sources: 1001 is in no list here,
    // yet it ends up hidden. The placement in cell 0 keeps its reference to the removed source.
    composition.RemoveSources({first}, {Guid(1001)});
    EXPECT_EQ(SourceIds(), std::vector<std::string> {second});
    EXPECT_EQ(composition.Sheet()["placements"]["0"]["sourceDocumentID"], first);
    const std::string further = Guid(1001);
    // The hidden ids are expected in sorted order. The first id is generated, so min and max work
    // out which of the two comes first.
    EXPECT_EQ(
        composition.Value()["hiddenSourceIDs"], Json::array({std::min(first, further), std::max(first, further)}));
    EXPECT_TRUE(composition.DismissedOrigins().contains("doc-a"));
    EXPECT_FALSE(composition.Copies().contains(first));

    // Already gone: dropping it does nothing.
    const auto revision = composition.Revision();
    // Taken after the real removal, so the comparison covers only the two calls below. A call with
    // nothing to do must neither raise the revision nor notify.
    const int before = events;
    composition.DropUnplacedSources({first});
    composition.RemoveSources({}, {});
    EXPECT_EQ(composition.Revision(), revision);
    EXPECT_EQ(events, before);

    // Adding a source from the same origin again takes it out of the dismissed set.
    Add(3, std::string("doc-a"));
    EXPECT_FALSE(composition.DismissedOrigins().contains("doc-a"));
}

TEST_F(CompositionSources, RemovingTheCurrentSourcePassesItOn)
{
    const std::string older = Add(1);
    const std::string newer = Add(2);
    // Stores the selection in the composition's value as well, so the test can see both the
    // current source and the saved selectedSourceID move on.
    composition.Edit([&](Json& value, std::vector<std::string>&) { value["selectedSourceID"] = newer; });
    composition.RemoveSources({newer}, {});
    EXPECT_EQ(composition.CurrentSource(), older);
    EXPECT_EQ(composition.Value()["selectedSourceID"], older);
    // The current source passes to the older one, but the set of selected sources is only emptied
    // and doesn't follow it.
    EXPECT_TRUE(composition.SelectedSources().empty());
    composition.RemoveSources({older}, {});
    EXPECT_FALSE(composition.CurrentSource().has_value());
    EXPECT_TRUE(composition.Value()["selectedSourceID"].is_null());
}

TEST_F(CompositionSources, DropUnplacedSourcesKeepsPlacedOnes)
{
    const std::string placed = Add(1);
    const std::string unplaced = Add(2);
    PlaceInCell(0, placed);
    // Makes the source about to be dropped the current one, so the drop has to pass the role to
    // the one that remains.
    composition.CurrentSource() = unplaced;
    composition.DropUnplacedSources({placed, unplaced});
    EXPECT_EQ(SourceIds(), std::vector<std::string> {placed});
    EXPECT_EQ(composition.CurrentSource(), placed);
    EXPECT_FALSE(composition.Copies().contains(unplaced));
    // Dropping leaves no hidden ids behind, unlike RemoveSources.
    EXPECT_FALSE(composition.Value().contains("hiddenSourceIDs"));
}

TEST_F(CompositionSources, PublishSources)
{
    const std::string current = Add(1);
    // The counts lie just outside the allowed range: 0 is too few, and 1,000,000 is one above the
    // 999,999 accepted below. The first entry of the batch is valid, so an unchanged list shows
    // that a batch is published whole or not at all.
    for (const std::int64_t count : {0, 1'000'000}) {
        SCOPED_TRACE(count);
        const auto revision = composition.Revision();
        EXPECT_EQ(FailureOf([&] {
            composition.PublishSources({{Label(58, 40, 2), "A", 1}, {Label(58, 40, 3), "B", count}});
        }),
            "Неверное количество");
        EXPECT_EQ(composition.Revision(), revision);
        EXPECT_EQ(SourceIds().size(), 1u);
    }
    // Published sources go after the existing one in the order given, and the current source and
    // selection stay as they were. AddSource does the opposite: it puts the new source first and
    // selects it.
    composition.PublishSources({{Label(30, 20, 2), "A", 999'999}, {Label(58, 40, 3), "B", 2}});
    const Json sources = composition.Sources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0]["id"], current);
    EXPECT_EQ(sources[1]["name"], "A");
    EXPECT_EQ(sources[1]["sourceCategory"], "native");
    EXPECT_EQ(sources[1]["sourceWidthMM"], 30);
    EXPECT_FALSE(sources[1].contains("sourceFilePath"));
    EXPECT_EQ(composition.Copies().at(sources[1]["id"]), 999'999);
    EXPECT_EQ(composition.Copies().at(sources[2]["id"]), 2);
    EXPECT_EQ(composition.CurrentSource(), current);
    EXPECT_EQ(composition.SelectedSources(), std::set<std::string> {current});
}

TEST_F(CompositionSources, ImportReplacesAPristinePageAndMergesSources)
{
    // The stored set: two pages, one placement, one source, one hidden id.
    Composition stored(FakeValidator);
    stored.AddSource(Label(58, 40, 1), "Метка", {}, {}, {}, Guid(7));
    stored.Selection({4});
    stored.PlaceSelected(false);
    stored.AddPage();
    stored.Edit([](Json& value, std::vector<std::string>&) { value["hiddenSourceIDs"] = Json::array({Guid(8)}); });
    const Json file = stored.Value();

    // The target still has its single untouched page, so the file's pages replace it: the result
    // is 2 pages, not 3, with placement ids kept.
    composition.Import({file});
    EXPECT_TRUE(JsonEqual(composition.Value()["sheets"], file["sheets"]));
    EXPECT_EQ(composition.PageIds().size(), 2u);
    EXPECT_EQ(composition.CurrentSource(), Guid(7));

    // The same file again: pages are added with fresh placement ids, the source is replaced.
    composition.Import({file});
    const Json value = composition.Value();
    ASSERT_EQ(value["sheets"].size(), 4u);
    EXPECT_NE(value["sheets"][2]["placements"]["4"]["id"], value["sheets"][0]["placements"]["4"]["id"]);
    EXPECT_EQ(value["sheets"][2]["placements"]["4"]["sourceDocumentID"], Guid(7));
    EXPECT_EQ(value["imported"].size(), 1u);
    EXPECT_EQ(value["hiddenSourceIDs"], Json::array({Guid(8)}));
    EXPECT_EQ(composition.UndoHistory().Count(), 2u);
}

TEST_F(CompositionSources, ImportFailuresChangeNothing)
{
    // One page plus 299 gives 300, which is allowed alone. Two such files together bring 600
    // pages, above the limit of 512, so the merged result has to be checked as well as each file.
    Json many = composition.Value();
    for (int i = 0; i < 299; ++i) {
        many["sheets"].push_back(SheetLayout::Empty());
    }
    Add(1);
    const Json before = composition.Value();
    EXPECT_EQ(FailureOf([&] { composition.Import({many, many}); }), "Неподдерживаемая компоновка");
    Json invalid = many;
    invalid["version"] = 1;
    EXPECT_EQ(FailureOf([&] { composition.Import({invalid}); }), "Неподдерживаемая компоновка");
    EXPECT_TRUE(JsonEqual(composition.Value(), before));
}

TEST_F(CompositionSources, ImportDropsHiddenIdsOfSourcesPresent)
{
    Json file = composition.Value();
    file["imported"] = Json::array({Source(5, 58, 40)});
    // The file lists source 5 and hides it at once. The import lets the present source win, and as
    // no hidden id is left, the key itself is removed instead of staying as an empty list.
    file["hiddenSourceIDs"] = Json::array({Guid(5)});
    composition.Import({file});
    EXPECT_FALSE(composition.Value().contains("hiddenSourceIDs"));
    EXPECT_EQ(composition.CurrentSource(), Guid(5));
}

}
