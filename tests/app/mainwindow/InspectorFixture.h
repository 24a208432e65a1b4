// The main window with a label made of new elements, for the inspector's tests: the label loaded,
// a selection set, the stored elements read back, and the typed rows' fields typed into.
#pragma once

#include "ShellFixture.h"

#include "../DialogTestSupport.h"
#include "core/json/Json.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class InspectorFixture : public ShellFixture {
protected:
    using Json = Orvane::Core::Json;
    using Element = DialogTestSupport::DialogFixture;

    std::unique_ptr<TamselShell> shell;

    void Start(const std::string& units, const std::string& theme = "Light")
    {
        Json settings = Json::parse(R"({"version":1,"theme":"Light","language":"ru","units":"mm","qualityDPI":0,)"
                                    R"("outputWarnings":true})");
        settings["units"] = units;
        settings["theme"] = theme;
        profile.Write("settings.json", settings.dump());
        shell = Shell(theme);
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        // New elements take their defaults from an open document.
        AddLabel(*shell, Orvane::Editor::EditorEngine::Blank(58, 40));
    }

    // A new element of the kind with the given keys changed; its id comes back.
    std::string Add(Json& document, const std::string& kind, const Json& patch = Json::object())
    {
        Json element = shell->Author().NewElement(kind);
        element.merge_patch(patch);
        document["elements"].push_back(element);
        return element["id"].get<std::string>();
    }

    void Load(const Json& document)
    {
        shell->Author().Document()->New(document, true);
        shell->Author().Notify();
        Settle();
    }

    void Select(const std::vector<std::string>& ids)
    {
        shell->Author().SelectSet(ids);
        Settle();
    }

    const Json& Stored(const std::string& id) const
    {
        for (const Json& element : shell->Author().Elements()) {
            if (element["id"] == id) {
                return element;
            }
        }
        throw std::invalid_argument(id);
    }

    Tamsel::UField* Field(const std::string& rowKey) const
    {
        return dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector." + rowKey));
    }
    bool Shown(const std::string& rowKey) const { return !shell->Inspector().Draft().Row(rowKey)->isHidden(); }
    QString Caption(const std::string& rowKey) const { return Element::Text(*shell, "editor.inspector." + rowKey + ".ziver"); }

    // Replaces the field's whole text by typing over it.
    void TypeInto(const std::string& rowKey, const QString& text)
    {
        Tamsel::UField* field = Field(rowKey);
        field->setFocus();
        field->selectAll();
        Type(field, text);
        Settle();
    }

    // The menu open under a choice button, once it shows.
    static QMenu* OpenMenu(Tamsel::UButton& anchor)
    {
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = anchor.findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        return menu;
    }

    // The menu's item with the id, chosen with a click.
    static void ChooseItem(QMenu& menu, const std::string& id)
    {
        QAction* item = menu.findChild<QAction*>(QString::fromStdString(id));
        ASSERT_NE(item, nullptr) << id;
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        Settle();
    }

    // The menu's items, separators left out.
    static std::vector<QAction*> Items(QMenu& menu)
    {
        std::vector<QAction*> items;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                items.push_back(action);
            }
        }
        return items;
    }
};

}
