// An edit of a label's variables builds again only the elements that show them: its scene is the
// one a build of the whole label gives, after the edit and after its undo.
#include "EditorTestLabels.h"

#include "core/services/TamselError.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace {

using namespace EditorTests;

// A counter gets start, step and digits, any other kind a date format. The string_view is needed
// because == on two char pointers would compare addresses, not text.
Json Variable(int n, const char* name, const char* kind)
{
    Json variable = {{"id", Guid(100 + n)}, {"name", name}, {"kind", kind}};
    if (std::string_view(kind) == "counter") {
        variable.update({{"start", 1}, {"step", 1}, {"digits", 3}});
    } else {
        variable["format"] = "dd.MM.yyyy";
    }
    return variable;
}

// The elements differ in what they show: 1 and the barcode use the counter, 2 the date, 4 both,
// while 5 and 6 use no variable. A change to one variable thus touches some elements and leaves
// others as they were.
Json LabelWithVariables()
{
    Json barcode = TestSupport::Barcode(3, "code128", 2, 20, 40, 15);
    barcode["barcodeValue"] = "A{Номер}";
    Json label = Label(58, 40, {Text(1, 0, 0, 30, 5, "№ {Номер}"), Text(2, 0, 6, 30, 5, "{Дата}"), barcode,
        Text(4, 30, 0, 25, 5, "{Номер} от {Дата}"), Text(5, 30, 6, 25, 5, "Кефир"), Rectangle(6, 40, 30, 5, 5)});
    label["variables"] = Json::array({Variable(1, "Номер", "counter"), Variable(2, "Дата", "printDate")});
    return label;
}

TEST(VariableEditScenes, AnEditOfTheVariablesDrawsWhatABuildOfTheWholeLabelDraws)
{
    struct Row {
        const char* Name;
        std::function<void(Json&)> Edit;
    };
    // Indices count from 0, so elements[4] is the text with id 5 and elements[5] the rectangle.
    // "rename" changes only the variable's name here, not the tokens in the texts. The last row
    // mixes a changed value, a text that begins to use it and a moved rectangle in one edit.
    const Row rows[] = {
        {"counter start", [](Json& d) { d["variables"][0]["start"] = 42; }},
        {"date format", [](Json& d) { d["variables"][1]["format"] = "yyyy-MM-dd"; }},
        {"rename", [](Json& d) { d["variables"][0]["name"] = "Партия"; }},
        {"added", [](Json& d) { d["variables"].push_back(Variable(3, "Срок", "printDate")); }},
        {"added, used already", [](Json& d) {
             d["variables"].push_back(Variable(3, "Срок", "printDate"));
             d["elements"][4]["text"] = "{Срок}";
         }},
        {"removed", [](Json& d) { d["variables"].erase(0); }},
        {"digits, by the barcode", [](Json& d) { d["variables"][0]["digits"] = 6; }},
        {"variable and element", [](Json& d) {
             d["variables"][0]["start"] = 7;
             d["elements"][4]["text"] = "{Номер}";
             d["elements"][5]["xMM"] = 10;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Tamsel::DocumentSession session(SharedShaper());
        session.New(LabelWithVariables(), false);
        session.Edit(row.Edit);
        ASSERT_TRUE(session.CanUndo());
        // A shaper of its own remembers nothing of the label.
        Tamsel::DocumentSession whole(std::make_shared<Tamsel::TextShaper>());
        // Opening the edited document as new builds its scene from nothing, which gives the
        // reference for the scene the edit produced.
        whole.New(*session.CurrentShared(), false);
        EXPECT_EQ(session.LabelScene()->Digest(), whole.LabelScene()->Digest());
        session.Undo();
        // The reference is opened again, since Undo has changed the document it must match.
        whole.New(*session.CurrentShared(), false);
        EXPECT_EQ(session.LabelScene()->Digest(), whole.LabelScene()->Digest());
    }
}

// A zero step, a time-only format and a name already taken must each throw, leaving the document
// equal and nothing to undo. One session serves the three, so each refused edit also has to leave
// it fit for the next.
TEST(VariableEditScenes, AnEditOfTheVariablesIsCheckedAsAWholeLabelIs)
{
    Tamsel::DocumentSession session(SharedShaper());
    session.New(LabelWithVariables(), false);
    // A copy, so that the comparison does not depend on the session's own document.
    const Json before = *session.CurrentShared();
    for (const auto& edit : std::vector<std::function<void(Json&)>>{
             [](Json& d) { d["variables"][0]["step"] = 0; },
             [](Json& d) { d["variables"][1]["format"] = "HH:mm"; },
             [](Json& d) { d["variables"][1]["name"] = "Номер"; },
         }) {
        EXPECT_THROW(session.Edit(edit), Tamsel::TamselError);
        EXPECT_EQ(*session.CurrentShared(), before);
        EXPECT_FALSE(session.CanUndo());
    }
}

}
