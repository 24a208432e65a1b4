// The editor's menu row opened and chosen from with real clicks, for its tests and its look.
#pragma once

#include "mainwindow/TamselShell.h"

#include "toolkit/menus/LocalMenuRow.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MenuBarSupport {

using Tamsel::LocalMenuRow;
using Tamsel::TamselShell;

inline const LocalMenuRow& Row(const QAction& action)
{
    return *dynamic_cast<const LocalMenuRow*>(static_cast<const QWidgetAction&>(action).defaultWidget());
}

// The menu's rows as their captions show them, "—" for a separator.
inline std::vector<std::string> Titles(const QMenu& menu)
{
    std::vector<std::string> titles;
    for (const QAction* action : menu.actions()) {
        titles.push_back(action->isSeparator() ? "—" : Row(*action).Caption().Text().toStdString());
    }
    return titles;
}

inline QAction* Item(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && Row(*action).Caption().Text() == title) {
            return action;
        }
    }
    ADD_FAILURE() << "no item " << title.toStdString();
    return nullptr;
}

inline Tamsel::UButton* Heading(TamselShell& shell, int index)
{
    const Tamsel::UiBinding* binding = shell.Context().Styles().Find("editor.menu." + std::to_string(index) + ".heading");
    return binding == nullptr ? nullptr : dynamic_cast<Tamsel::UButton*>(binding->View());
}

inline void ClosePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// Closes every open menu and waits out the rule that the click after a closing press opens nothing.
inline void CloseMenus()
{
    ClosePopups();
    QTest::qWait(300);
}

// Clicks the heading ("Файл" is 0) and answers the menu it opened.
inline QMenu* Open(TamselShell& shell, int index)
{
    CloseMenus();
    Tamsel::UButton* heading = Heading(shell, index);
    EXPECT_NE(heading, nullptr) << index;
    if (heading == nullptr) {
        return nullptr;
    }
    QTest::mouseClick(heading, Qt::LeftButton, {}, heading->rect().center());
    QCoreApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A real click on the item's row; a submenu's row opens its menu, answered.
inline QMenu* ChooseItem(QMenu& menu, QAction& action)
{
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&action).center());
    QCoreApplication::processEvents();
    if (action.menu() != nullptr) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return action.menu()->isVisible(); }, 2000));
    }
    return action.menu();
}

}
