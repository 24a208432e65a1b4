// A tab's duplicate: new ids everywhere, groups kept together under new ids, bindings following
// the copied elements, " копия" after the title; the source untouched.
#include "editor/DocumentDuplicate.h"

#include "EditorTestLabels.h"
#include "core/json/ValueRules.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace EditorTests;
using Tamsel::DocumentDuplicate;
using Orvane::Core::GuidText;
using Orvane::Core::ValueRules;

// Works on its own copy of the element. A null group sets the member to null, which differs from
// leaving the member out.
Json Grouped(Json element, const Json& group)
{
    element["groupID"] = group;
    return element;
}

TEST(DocumentDuplicate, GroupsStayTogetherUnderNewIdsAndBindingsFollowTheCopies)
{
    // Covers each case of grouping: 1 and 2 share a group, 3 is alone in another, 4 has a null
    // group and 5 no group member.
    Json source = Label(58, 40, {Grouped(Text(1, 0, 0, 5, 5), Guid(100)), Grouped(Rectangle(2, 6, 0, 5, 5), Guid(100)),
        Grouped(Text(3, 0, 10, 20, 5), Guid(200)), Grouped(Rectangle(4, 0, 20, 5, 5), nullptr), Rectangle(5, 10, 20, 5, 5)});
    source["title"] = "Молоко";
    // The first binding points to element 3 and must follow it; the second names element 99, which
    // the label does not have.
    source["dataColumnBindings"] = Json::array({{{"tableID", Guid(700)}, {"elementID", Guid(3)}, {"columnName", "Цена"}},
        {{"tableID", Guid(700)}, {"elementID", Guid(99)}, {"columnName", "Нет такого"}}});
    // A full copy, so a change to the source at any depth would show in the comparison below.
    const Json before = source;

    const Json copy = DocumentDuplicate(source);

    EXPECT_EQ(source, before);
    EXPECT_EQ(copy["title"], "Молоко копия");
    EXPECT_TRUE(GuidText::IsValid(ValueRules::S(copy, "id")));
    EXPECT_NE(copy["id"], source["id"]);
    const Json& elements = copy["elements"];
    ASSERT_EQ(elements.size(), 5U);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(elements[i]["id"], source["elements"][i]["id"]);
        EXPECT_TRUE(GuidText::IsValid(ValueRules::S(elements[i], "id")));
        // A set drops repeats, so five entries at the end mean that no two copies share an id.
        ids.insert(ValueRules::S(elements[i], "id"));
        // Everything but the ids is copied as it was.
        Json left = elements[i];
        Json right = source["elements"][i];
        left.erase("id");
        // Erasing a member that is absent does nothing, so the last element needs no special case.
        left.erase("groupID");
        right.erase("id");
        right.erase("groupID");
        EXPECT_EQ(left, right);
    }
    EXPECT_EQ(ids.size(), 5U);
    // Both members of the old group get one new id, while the group of element 3 gets a different
    // one.
    EXPECT_EQ(elements[0]["groupID"], elements[1]["groupID"]);
    EXPECT_NE(elements[0]["groupID"], Guid(100));
    EXPECT_NE(elements[2]["groupID"], elements[0]["groupID"]);
    EXPECT_NE(elements[2]["groupID"], Guid(200));
    EXPECT_TRUE(elements[3]["groupID"].is_null());
    // The null default makes a missing group and a null one compare equal, so this does not tell
    // them apart.
    EXPECT_EQ(elements[4].value("groupID", Json()), source["elements"][4].value("groupID", Json()));

    // Index 2 is the copy of element 3, as the copies keep the order of the source.
    EXPECT_EQ(copy["dataColumnBindings"][0]["elementID"], elements[2]["id"]);
    EXPECT_EQ(copy["dataColumnBindings"][0]["columnName"], "Цена");
    // A binding of no element stays as it was.
    EXPECT_EQ(copy["dataColumnBindings"][1]["elementID"], Guid(99));
}

TEST(DocumentDuplicate, TwoDuplicatesOfOneDocumentShareNoIds)
{
    const Json source = Label(58, 40, {Grouped(Text(1, 0, 0, 5, 5), Guid(100))});
    const Json first = DocumentDuplicate(source);
    // Made from the same source, so ids worked out from the old ones instead of drawn afresh would
    // come out equal here.
    const Json second = DocumentDuplicate(source);
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_NE(first["elements"][0]["id"], second["elements"][0]["id"]);
    EXPECT_NE(first["elements"][0]["groupID"], second["elements"][0]["groupID"]);
    EXPECT_EQ(first["title"], ValueRules::S(source, "title") + " копия");
}

}
