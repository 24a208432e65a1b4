// The inspector's rows and authoring controls over a rectangle, a text and a mixed selection in
// each look, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QScrollArea>

namespace {

class InspectorLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(InspectorLookTest, TheRowsOfEachSelectionAndTheCaptionsOfUnavailableControls)
{
    const std::string theme = GetParam();
    Start("mm", theme);
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string rectangle = Add(document, "rectangle", {{"strokeStyle", "dashed"}});
    const std::string text = Add(document, "text", {{"text", "Молоко"}});
    const std::string code = Add(document, "ean13", {{"barcodeValue", "5901234123457"}});
    Load(document);
    for (const auto& [key, section] : shell->Arrangement().Sections()) {
        section->SetExpanded(true);
    }
    // The whole inspector, also what lies below the panel's fold.
    QWidget& panel = *dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).widget();
    const struct {
        std::vector<std::string> ids;
        const char* name;
    } selections[] = {{{rectangle}, "rectangle"}, {{text}, "text"}, {{code}, "barcode"}, {{text, code}, "mixed"}};
    for (const auto& selection : selections) {
        Select(selection.ids);
        LookSupport::Look(panel, QString::fromStdString("inspector-" + theme + "-" + selection.name));
    }

    // With a text and a code there is no shape: the shape toggles' captions are dimmed, the
    // proportions of the code are not.
    auto& fill = dynamic_cast<Tamsel::UZiver&>(*Element::Element(*shell, "editor.property.fillEnabled.ziver"));
    auto& aspect = dynamic_cast<Tamsel::UZiver&>(*Element::Element(*shell, "editor.property.keepAspect.ziver"));
    EXPECT_LT(fill.TextColour().alphaF(), aspect.TextColour().alphaF() * 0.6);
    EXPECT_FALSE(Element::Button(*shell, "editor.property.fillEnabled")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Looks, InspectorLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
