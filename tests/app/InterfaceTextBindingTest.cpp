// Interface texts of buttons, labels and fields follow a change of the interface language in every
// window of every live context; data texts and texts that code replaced stay as they are.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "core/services/ScopedServices.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/PresentationLocalization.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace InterfaceTextBindingTests {

using namespace Tamsel;

// The shipped catalogue has Russian texts only; the tests speak English with this one.
std::string Translated(const std::string& key)
{
    // The keys are the Russian texts themselves, as the controls are given them. The table is
    // built once, on the first call.
    static const std::map<std::string, std::string> english {{"Сохранить", "Save"}, {"Печать", "Print"},
        {"Отмена", "Cancel"}, {"Имя файла", "File name"}, {"Копии", "Copies"}};
    const auto found = english.find(key);
    // Any language other than "en" and any key outside the table give the key back, so a control
    // never ends up empty for want of a translation, and "de" shows Russian.
    return UiLanguage::Current() == "en" && found != english.end() ? found->second : key;
}

// Made before the context, so that the context's services are the test's own.
struct LanguageScope {
    // Base classes are made in the order they are listed, so this one must stay ahead of the
    // fixture in the test class. As a member of that class it would come only after the fixture
    // had made its context.
    const Orvane::Core::ScopedServices services;
};

// Two windows of the fixture's context and one of another context over the same style service.
class InterfaceTextBindingTest : private LanguageScope, public ProgramLookFixture::ProgramLookFixture {
protected:
    // Sets both contexts up before any test makes a control. The translation has to be in place by
    // then because a control takes its first text from it.
    InterfaceTextBindingTest()
    {
        context.Localization().Translation = Translated;
        other.Localization().Translation = Translated;
        // Placed adds controls through the window's layout, so each window needs one first.
        for (QWidget* each : {&window, &printWindow, &homeWindow}) {
            new QVBoxLayout(each);
        }
        // Each window is registered under the name that begins the ids of its controls, such as
        // "editor" for "editor.save".
        context.Window(window, "editor");
        context.Window(printWindow, "print-window");
        other.Window(homeWindow, "home");
        // Setting the language reaches the controls through this function. It covers every live
        // context, so the second one needs no call of its own.
        UiLanguage::SetWindowRefresh(PresentationLocalization::RefreshAll);
    }

    // Asks Qt's accessibility interface, as a screen reader does, so the check covers the name
    // that is really given out and not just a property of the widget.
    static QString AccessibleName(QWidget* control)
    {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    }

    // Adding to the layout makes the window the control's parent, so the window deletes it and the
    // tests need not. The control comes back with its own type, so making and placing it fit in
    // one expression.
    template <typename Control> static Control* Placed(Control* control, QWidget& window)
    {
        window.layout()->addWidget(control);
        return control;
    }

    // Declared before the windows so that it is destroyed after them: the controls in the home
    // window go while their context still exists.
    UiContext other {styles};
    QWidget printWindow;
    QWidget homeWindow;
};

TEST_F(InterfaceTextBindingTest, ALanguageChangeReachesEveryBoundControlOfEveryContext)
{
    // Five controls of different kinds in three windows and two contexts, and a last one whose
    // text the table does not know.
    UButton* save = Placed(context.Button("editor.save", "Сохранить", {}), window);
    UField* file = Placed(context.Field("editor.file", "Имя файла", "этикетка.zq", ""), window);
    UButton* print = Placed(context.Async("print-window.print", "Печать", {}), printWindow);
    UZiver* copies = Placed(context.Ziver("print-window.copies", "Копии", "", std::nullopt, "caption"), printWindow);
    UButton* cancel = Placed(other.Button("home.cancel", "Отмена", {}), homeWindow);
    UZiver* untranslated =
        Placed(other.Ziver("home.note", "Такого текста в каталоге нет", "", std::nullopt, "caption"), homeWindow);
    for (QWidget* shown : {&printWindow, &homeWindow}) {
        shown->resize(260, 120);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    LookSupport::Look(printWindow, "text-binding-ru");

    struct Expected {
        QString saveCaption, fileName, printCaption, copiesText, cancelCaption;
    };
    const std::map<std::string, Expected> byLanguage {
        {"en", {"Save", "File name", "Print", "Copies", "Cancel"}},
        {"ru", {"Сохранить", "Имя файла", "Печать", "Копии", "Отмена"}},
    };
    // Going back to "ru" matters as much as the first change. A control that remembered only the
    // text it shows would look up "Save" and stay English; it has to keep its original key.
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        UiLanguage::Set(code);
        const Expected& expected = byLanguage.at(code);
        EXPECT_EQ(save->Ziver(), expected.saveCaption);
        EXPECT_EQ(AccessibleName(save), expected.saveCaption);
        EXPECT_EQ(print->Ziver(), expected.printCaption);
        EXPECT_EQ(AccessibleName(print), expected.printCaption);
        EXPECT_EQ(cancel->Ziver(), expected.cancelCaption);
        EXPECT_EQ(AccessibleName(cancel), expected.cancelCaption);
        EXPECT_EQ(copies->Text(), expected.copiesText);
        EXPECT_EQ(AccessibleName(file), expected.fileName);
        EXPECT_EQ(file->text(), "этикетка.zq") << "the field's value is data";
        EXPECT_EQ(untranslated->Text(), "Такого текста в каталоге нет") << "no translation: the key itself";
        // The Russian picture was taken before the first change, so only the English one is needed
        // here.
        if (std::string(code) == "en") {
            LookSupport::Look(printWindow, "text-binding-en");
        }
    }
}

TEST_F(InterfaceTextBindingTest, AControlMadeAfterTheChangeShowsTheLanguageAtOnce)
{
    // No change of language follows, so the controls must translate their texts as they are made;
    // a refresh would come too late to help. They are put in no window, so the test owns them.
    UiLanguage::Set("en");
    std::unique_ptr<UButton> save(context.Button("editor.save", "Сохранить", {}));
    std::unique_ptr<UField> file(context.Field("editor.file", "Имя файла", "", ""));
    EXPECT_EQ(save->Ziver(), "Save");
    EXPECT_EQ(AccessibleName(file.get()), "File name");
}

TEST_F(InterfaceTextBindingTest, WithTheShippedCatalogueEveryLanguageShowsTheRussianTexts)
{
    // This context keeps the translation it was made with, unlike the fixture's two, so the
    // lookups go to the program's own catalogue.
    UiContext shipped(styles);
    QWidget templatesWindow;
    new QVBoxLayout(&templatesWindow);
    shipped.Window(templatesWindow, "templates");
    UButton* preview = Placed(shipped.Button("templates.preview", "Предварительный просмотр", {}), templatesWindow);
    UZiver* note =
        Placed(shipped.Ziver("templates.note", "Такого текста в каталоге нет", "", std::nullopt, "caption"),
            templatesWindow);
    // With no English text to be found, both controls fall back to their keys, the known caption
    // and the unknown one alike.
    UiLanguage::Set("en");
    EXPECT_EQ(preview->Ziver(), "Предварительный просмотр");
    EXPECT_EQ(note->Text(), "Такого текста в каталоге нет");
}

TEST_F(InterfaceTextBindingTest, DataTextsAreNeverTranslated)
{
    // Each row makes its control only when the loop calls it, and brings the function that reads
    // its text back, as buttons and labels are read differently.
    struct Case {
        const char* what;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> shown;
    };
    // The casts are unchecked, so a row has to name the reader that fits what it makes: this one
    // for Button and Async, the next for Ziver.
    const auto caption = [](QWidget* control) { return static_cast<UButton*>(control)->Ziver(); };
    const auto text = [](QWidget* control) { return static_cast<UZiver*>(control)->Text(); };
    // The text is one the table does translate, so a row that was bound by mistake would show
    // "Save". What marks it as data is the kind or style argument, such as "row", "formatRow" or
    // "tabText".
    const std::vector<Case> cases {
        {"row button", [&] { return context.Button("editor.row", "Сохранить", {}, std::nullopt, "row"); }, caption},
        {"content row", [&] { return context.Button("editor.content", "Сохранить", {}, std::nullopt, "button",
                                         "contentRow"); }, caption},
        {"format row", [&] { return context.Async("editor.format", "Сохранить", {}, std::nullopt, "formatRow"); },
            caption},
        {"symbol card", [&] { return context.Button("editor.symbol", "Сохранить", {}, std::nullopt, "button",
                                        "symbolCard"); }, caption},
        {"row caption", [&] { return context.Ziver("editor.caption", "Сохранить", "", std::nullopt, "rowCaption"); },
            text},
        {"tab text", [&] { return context.Ziver("editor.tab", "Сохранить", "tabText", std::nullopt, "caption"); },
            text},
    };
    std::vector<QWidget*> made;
    for (const Case& row : cases) {
        made.push_back(Placed(row.make(), window));
    }
    // The language changes after all the controls are placed, so both the making and the refresh
    // must leave them alone.
    UiLanguage::Set("en");
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].what);
        EXPECT_EQ(cases[index].shown(made[index]), "Сохранить");
    }
}

TEST_F(InterfaceTextBindingTest, TextsThatCodeReplacedAndLiteralRebindingsStayAsTheyAre)
{
    // Four labels begin with the same key, so what differs afterwards comes from what is done to
    // each. The one left untouched shows that the refresh did run.
    UZiver* replaced = Placed(context.Ziver("editor.replaced", "Копии", "", std::nullopt, "caption"), window);
    UButton* renamed = Placed(context.Button("editor.renamed", "Сохранить", {}), window);
    UZiver* untouched = Placed(context.Ziver("editor.untouched", "Копии", "", std::nullopt, "caption"), window);
    UZiver* unbound = Placed(context.Ziver("editor.unbound", "Копии", "", std::nullopt, "caption"), window);
    UZiver* rebound = Placed(context.Ziver("editor.rebound", "Копии", "", std::nullopt, "caption"), window);
    // The new text has a translation too. It stays Russian because the label no longer shows what
    // its binding gave it, not because the lookup fails.
    replaced->SetText("Печать");
    renamed->SetZiver("Отмена");
    // With true the text is bound as a literal and stays; with false, as for the label below, it
    // is a key that follows the language.
    context.Localization().Bind(*unbound, "Копии", true);
    rebound->SetText("Печать");
    // Binding has to come after the text is set. The other way round, the new text would count as
    // replaced by code and would stop following the language.
    context.Localization().Bind(*rebound, "Печать", false);

    UiLanguage::Set("en");
    EXPECT_EQ(replaced->Text(), "Печать") << "code's text wins, though it has a translation";
    EXPECT_EQ(renamed->Ziver(), "Отмена");
    EXPECT_EQ(untouched->Text(), "Copies");
    EXPECT_EQ(unbound->Text(), "Копии");
    EXPECT_EQ(rebound->Text(), "Print") << "bound again after code set its text";
}

TEST_F(InterfaceTextBindingTest, ControlsAndContextsThatAreGoneAreDroppedWithoutHarm)
{
    UButton* save = Placed(context.Button("editor.save", "Сохранить", {}), window);
    // These two controls go while their context lives on, so the refresh must no longer reach for
    // them.
    delete Placed(context.Button("editor.gone", "Печать", {}), window);
    delete Placed(context.Ziver("editor.gone-caption", "Копии", "", std::nullopt, "caption"), window);
    {
        // Here a whole context goes. The window is declared after it and so is destroyed first,
        // with its button, and then the context has to leave the list that the refresh walks
        // through.
        UiContext gone(styles);
        gone.Localization().Translation = Translated;
        QWidget goneWindow;
        new QVBoxLayout(&goneWindow);
        gone.Window(goneWindow, "templates");
        Placed(gone.Button("templates.cancel", "Отмена", {}), goneWindow);
    }
    UButton* cancel = Placed(other.Button("home.cancel", "Отмена", {}), homeWindow);

    UiLanguage::Set("en");
    // The table knows no German, so the refresh puts the Russian key back. The second change to
    // "en" shows that the surviving controls are still bound after passing through it.
    UiLanguage::Set("de");
    EXPECT_EQ(save->Ziver(), "Сохранить");
    UiLanguage::Set("en");
    EXPECT_EQ(save->Ziver(), "Save");
    EXPECT_EQ(cancel->Ziver(), "Cancel");
}

}
