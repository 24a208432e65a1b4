// QR codes by template from the window with real clicks and keys: a new code from the menus'
// command goes on the label selected, with the select tool back; an existing code made elsewhere is
// edited in the same form keeping what the form does not show; and the result is dropped when the
// code changed while the dialog stood, or the code may not be edited.
#include "InspectorFixture.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/placing/QrTemplates.h"
#include "mainwindow/tools/DrawingTools.h"

namespace {

// Unfolded, joined by CR LF and with an FN line: the form gives it back as it is.
const std::string Card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванов;Пётр;;;\r\nFN:Пётр Иванов\r\nORG:Молочная ферма\r\n"
                         "TITLE:Технолог\r\nTEL;TYPE=WORK,VOICE:+7 (999) 123-45-67\r\nX-SOCIAL:@ferma\r\nEND:VCARD";

class ShellQrTemplatesTest : public InspectorFixture {
protected:
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }

    QWidget* Dialog() const { return WaitForWindow(*shell, "qr-template"); }

    // Opens the dialog on the code, lets `change` act on it and confirms.
    void EditByTemplate(const std::string& id, const std::function<void(QWidget&)>& change)
    {
        auto editing = shell->QrByTemplate().Edit(id);
        QWidget* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        change(*dialog);
        ClickAndWaitClosed(*shell, *dialog, "qr-template.insert", "qr-template");
        QCoro::waitFor(std::move(editing));
    }
};

TEST_F(ShellQrTemplatesTest, ACodeMadeFromATemplateGoesOnTheLabelSelectedWithTheSelectToolBack)
{
    Start("mm");
    shell->Drawing().Run("rotate");
    ASSERT_TRUE(shell->Author().RotateTool());
    const std::size_t steps = Steps();
    auto adding = StartCommand(*shell, "object.qrTemplate");
    QWidget* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Element::Button(*dialog, "qr-template.insert")->Ziver(), "Вставить на этикетку");
    Retype(*dialog, "qr-template.field.link.url", QStringLiteral("example.ru/молоко"));
    ClickAndWaitClosed(*shell, *dialog, "qr-template.insert", "qr-template");
    QCoro::waitFor(std::move(adding));

    const auto elements = shell->Author().Elements();
    ASSERT_EQ(elements.size(), 1U);
    const Json code = elements[0];
    EXPECT_EQ(code["kind"], "qr");
    EXPECT_EQ(code["barcodeValue"], "https://example.ru/молоко");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(shell->Author().RotateTool());
    ASSERT_EQ(shell->Author().Selection().size(), 1U);
    EXPECT_EQ(shell->Author().Selection()[0]["id"], code["id"]);
}

TEST_F(ShellQrTemplatesTest, ACardMadeElsewhereIsEditedKeepingWhatTheFormDoesNotShow)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string id = Add(document, "qr", {{"barcodeValue", Card}});
    Load(document);
    const std::size_t steps = Steps();

    EditByTemplate(id, [](QWidget& dialog) {
        EXPECT_TRUE(Element::Button(dialog, "qr-template.templates.contact")->Selected());
    });
    EXPECT_EQ(Stored(id)["barcodeValue"], Card) << "confirming unchanged gives the card back";
    EXPECT_EQ(Steps(), steps) << "and changes nothing";

    EditByTemplate(id, [this](QWidget& dialog) { Retype(dialog, "qr-template.field.contact.title", QStringLiteral("Директор")); });
    std::string changed = Card;
    changed.replace(changed.find("TITLE:Технолог"), std::string("TITLE:Технолог").size(), "TITLE:Директор");
    EXPECT_EQ(Stored(id)["barcodeValue"], changed) << "only the title's line is written again";
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(ShellQrTemplatesTest, NothingChangesWhenTheCodeChangedMeanwhileOrMayNotBeEdited)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string id = Add(document, "qr", {{"barcodeValue", "https://example.ru"}});
    const std::string locked = Add(document, "qr", {{"barcodeValue", "Текст"}, {"locked", true}});
    const std::string text = Add(document, "text", {{"text", "Сыр"}});
    Load(document);

    EditByTemplate(id, [this, &id](QWidget& dialog) {
        Retype(dialog, "qr-template.field.link.url", QStringLiteral("example.org"));
        shell->Author().Edit([&id](Json& edited) {
            for (Json& element : edited["elements"]) {
                if (element["id"] == id) {
                    element["xMM"] = 3;
                }
            }
        });
    });
    EXPECT_EQ(Stored(id)["barcodeValue"], "https://example.ru");

    for (const std::string& refused : {locked, text}) {
        QCoro::waitFor(shell->QrByTemplate().Edit(refused));
        Settle();
        EXPECT_EQ(shell->Context().VisibleWindow("qr-template"), nullptr) << "no dialog for " << refused;
    }
}

}
