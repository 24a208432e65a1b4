// A layers list over an editor of its own in a shown window: the list's panel in a scroll viewer,
// refreshed after every change as the main window does, with real pointer clicks on its rows and
// the failures its row actions raised.
#pragma once

#include "../ProgramLookFixture.h"

#include "support/EditorLabels.h"
#include "support/Guids.h"

#include "core/json/Json.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/layers/LayersList.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace LayersListFixture {

using Orvane::Core::Json;
using Tamsel::LayersList;
using Tamsel::UButton;
using TestSupport::Guid;

// Five elements in document order 1..5; the rows show 5 first.
inline Json FiveElements()
{
    using TestSupport::Label;
    using TestSupport::Rectangle;
    using TestSupport::Text;
    // The number, the default name and the Guid of an element agree, and the array index is one
    // less: elements[1] is element 2.
    return Label(100, 60,
        {Rectangle(1, 5, 5, 10, 10), Text(2, 20, 5, 20, 8), Rectangle(3, 5, 20, 10, 10), Rectangle(4, 20, 20, 10, 10),
            Rectangle(5, 40, 20, 10, 10)});
}

// A change of the engine runs the subscription made in SetUp, which refreshes the list and notes
// in `rebuilds` whether the rows were made anew. A click runs through the list's two callbacks,
// which count it and keep what it throws.
class LayersListFixture : public ProgramLookFixture::ProgramLookFixture {
protected:
    LayersListFixture() { window.resize(320, 420); }

    void SetUp() override
    {
        // The window must be active before a test uses key input, since Qt gives keyboard focus
        // only within the active window.
        ProgramLookFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        viewer = new Tamsel::UScroll(context, "editor.left.layers.viewport", &window);
        viewer->setFrameShape(QFrame::NoFrame);
        viewer->setGeometry(0, 0, 300, 400);
        panel = new Tamsel::RecycledRowsPanel(context, 0, LayersList::RowHeight, true);
        viewer->SetContent(panel);
        viewer->show();
        list = std::make_unique<LayersList>(
            context, engine, *panel,
            [this](std::function<void()> action) {
                ++runs;
                // An exception must not leave through Qt's event handling, so it is kept here for
                // the test to count or rethrow.
                try {
                    action();
                } catch (...) {
                    failures.push_back(std::current_exception());
                }
            },
            [this] {
                // Counted before the input is applied, so an attempt that throws counts too.
                ++applied;
                if (applyFields) {
                    applyFields();
                }
            });
        // As the window does after every change of the engine.
        changed = engine.Changed.Subscribe([this] {
            // A test sets `following` to false to keep the old rows on screen after the engine has
            // changed.
            if (following) {
                rebuilds.push_back(list->Refresh(workspace));
            }
        });
    }

    void TearDown() override
    {
        // The subscription goes first: its handler uses `list`, which is null after the reset.
        engine.Changed.Unsubscribe(changed);
        list.reset();
    }

    void Open(const Json& label)
    {
        // The session is changed directly, so Notify has to follow for the list to refresh.
        engine.Document()->New(label, false);
        engine.Notify();
        Settle();
    }

    static void Settle()
    {
        // processEvents leaves deferred deletions alone when called outside an event loop, so they
        // are sent explicitly. Handling one event can post others, hence several rounds.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::string RowId(int n) const { return "editor.layers." + list->DocumentId() + "." + Guid(n); }
    UButton* Control(const std::string& id) const
    {
        // Null also for a row the panel has not made because it is far from the viewport.
        Tamsel::UiBinding* binding = styles.Find(id);
        return binding ? dynamic_cast<UButton*>(binding->View()) : nullptr;
    }
    UButton* Row(int n) const { return Control(RowId(n)); }
    UButton* Lock(int n) const { return Control(RowId(n) + ".lock"); }
    UButton* Visibility(int n) const { return Control(RowId(n) + ".visibility"); }

    void Click(QWidget* control, Qt::KeyboardModifiers keys = {})
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, keys, control->rect().center());
        Settle();
    }

    // Compared as a list, so order matters: after clicks on 4 and then 2 the tests expect {2, 4}.
    std::vector<std::string> Selected() const { return engine.Selection().Ids(); }
    std::vector<std::string> Guids(std::initializer_list<int> numbers) const
    {
        std::vector<std::string> ids;
        for (const int n : numbers) {
            ids.push_back(Guid(n));
        }
        return ids;
    }
    Json ElementOf(int n) const
    {
        for (const Json& element : engine.Elements()) {
            if (element["id"] == Guid(n)) {
                return element;
            }
        }
        return nullptr;
    }
    // An element without the key counts as not locked or not hidden.
    static bool FlagOf(const Json& element, const char* key) { return element.value(key, false); }
    // The opacity the accessory's icon is drawn at.
    static double Opacity(const UButton& accessory)
    {
        // Without an effect the icon is drawn at full strength.
        const auto* effect = dynamic_cast<const QGraphicsOpacityEffect*>(accessory.graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }

    Tamsel::StageEditor engine {TestSupport::SharedShaper()};
    QPointer<Tamsel::UScroll> viewer;
    QPointer<Tamsel::RecycledRowsPanel> panel;
    std::unique_ptr<LayersList> list;
    std::string workspace = "tab1";
    bool following = true;
    std::vector<bool> rebuilds;
    int runs = 0;
    int applied = 0;
    // Plays the inspector's pending input: empty does nothing, otherwise it may edit the document
    // or throw.
    std::function<void()> applyFields;
    std::vector<std::exception_ptr> failures;
    std::uint64_t changed = 0;
};

}
