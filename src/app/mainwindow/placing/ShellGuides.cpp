// The guides of the label from the window's side: the toolbar's guides menu, the guide actions of
// the menus, one guide added or edited in its dialog and a layout of guides made from columns, rows
// and margins. Each change of the label is one edit; the dialogs' results are dropped when the label
// was switched, reloaded or closed while they stood.
#include "mainwindow/TamselShell.h"

#include "appcore/guides/GuideLayout.h"
#include "appcore/shell/MeasurementUnits.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "editor/DocumentGuides.h"
#include "guides/GuideLayoutForm.h"
#include "guides/SingleGuideForm.h"
#include "localization/UiLanguage.h"
#include "mainwindow/placing/DocumentMark.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Editor::DocumentGuides;

// Runs the guide commands of the open label: shows the guides menu, carries out the chosen action
// and opens the two guide dialogs. A menu choice returns through the dispatcher to
// ExecuteGuideAction136, which acts at once or awaits GuideDialog or GuideLayoutDialog. Each
// dialog method takes a DocumentMark before waiting, tests it afterwards, then reads the guides
// again from the current document, so the result is combined with fresh data. Guides, colour and
// visibility are written in one edit. This helper falls back to the default colour when the
// label's is missing or not an object.
Json GuideColorOf(const Json& document)
{
    const auto color = document.find("guideColor");
    return color != document.end() && color->is_object() ? *color : GuideLayout::DefaultColor();
}

}

QCoro::Task<> TamselShell::GuideMenu()
{
    const auto& document = author_.Document()->CurrentShared();
    UButton* const guides = toolbar_->Button("guides");
    if (!document || guides == nullptr) {
        co_return;
    }
    // The three states are read now and captured by value, so the ticks show how things stood when
    // the menu was asked for, not when it opens.
    const bool locked = DocumentGuides::Locked(*document);
    const bool visible = DocumentGuides::Visible(*document);
    const bool smart = canvas_->SmartSnapping();
    const DocumentMark mark = DocumentMark::Of(author_);
    // Used at three points: before the menu opens, by the menu itself, and before a chosen action
    // runs. A switched label or a hidden window thus cancels the request at the next of them.
    const auto current = [this, mark] { return mark.Current(author_) && isVisible(); };
    const auto item = [this, current](const char* action, const char* title) {
        // The bare action name serves as the item's id, for the ticks and for
        // ExecuteGuideAction136; the permission is asked under a prefix, so "locked" is checked as
        // "guide.locked".
        return LocalMenuItem {action, QString::fromStdString(UiLanguage::Text(title)), [this, current, action = std::string(action)] {
            // The action runs after the menu has closed, on the label it was opened for.
            styles_.Dispatcher().Post(UiPriority::Normal, context_, this, [this, current, action] {
                if (current()) {
                    ExceptionFence::Guard(context_, this, Execute([this, action] { return ExecuteGuideAction136(action); }));
                }
            });
        }, MenuCan136(std::string("guide.") + action, this)};
    };
    std::vector<LocalMenuItem> items {
        item("visible", "Показать направляющие"),
        item("locked", "Закрепить направляющие"),
        item("smart", "Умные направляющие"),
        {"-", {}, {}},
        item("new", "Новая направляющая"),
        item("layout", "Новый макет направляющих"),
        {"-", {}, {}},
        item("delete", "Удалить выбранную направляющую"),
        item("clear", "Удалить все направляющие"),
    };
    // The opening is posted for later and the button may be destroyed by then; the QPointer turns
    // null in that case, where a plain pointer would dangle.
    const QPointer<UButton> button = guides;
    // Mutable because the items are moved out of the closure into the menu, so the closure is good
    // for one run.
    styles_.Dispatcher().Post(UiPriority::Background, context_, this, [this, button, current, items = std::move(items), visible,
                                                                          locked, smart]() mutable {
        if (!button || !current()) {
            return;
        }
        LocalMenu::Open(context_, *this, *button, "editor.guides", std::move(items), current, true, {},
            [visible, locked, smart](const std::string& id) {
                // Three ids can carry a tick; the others, "new" or "clear" for example, give
                // false.
                return (id == "visible" && visible) || (id == "locked" && locked) || (id == "smart" && smart);
            });
    });
}

QCoro::Task<> TamselShell::ExecuteGuideAction136(std::string action)
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    if (action == "visible") {
        const bool visible = DocumentGuides::Visible(*document);
        // The old value is captured before the edit, so the closure does not read the document it
        // is changing: shown guides write false, hidden ones true.
        author_.Edit([visible](Json& edited) { edited["guidesVisible"] = !visible; });
    } else if (action == "locked") {
        const bool locked = DocumentGuides::Locked(*document);
        author_.Edit([locked](Json& edited) { edited["guidesLocked"] = !locked; });
        // The selection is dropped on unlocking as well as on locking.
        canvas_->DeselectGuide();
    } else if (action == "smart") {
        // Smart snapping is a state of the canvas, not of the label, so it goes with the settings
        // and makes no edit.
        canvas_->SetSmartSnapping(!canvas_->SmartSnapping());
        SettingsSave();
    } else if (action == "new") {
        co_await GuideDialog(false);
    } else if (action == "layout") {
        co_await GuideLayoutDialog();
    } else if (action == "delete") {
        canvas_->DeleteGuide();
    } else if (action == "clear" && !DocumentGuides::Locked(*document)) {
        // Reached when the guides are not locked; otherwise the action ends without effect. The
        // key stays with an empty array, and the colour and visibility are kept.
        author_.Edit([](Json& edited) { edited["guides"] = Json::array(); });
        canvas_->DeselectGuide();
    }
}

QCoro::Task<> TamselShell::GuideDialog(bool edit)
{
    const auto document = author_.Document()->CurrentShared();
    // The lock stops the editing of a guide here, but not the making of a new one.
    if (!document || (edit && DocumentGuides::Locked(*document))) {
        co_return;
    }
    std::optional<Orvane::Editor::GuideLine> edited;
    if (edit) {
        const auto guides = DocumentGuides::Of(*document);
        const auto found = std::ranges::find_if(guides, [this](const auto& guide) { return guide.Id == canvas_->SelectedGuide(); });
        if (found == guides.end()) {
            co_return;
        }
        // Copied out, because the list and the iterator into it end with this block while the
        // guide is needed after the dialog.
        edited = *found;
    }
    // Copied once so that the position is converted back from the unit it was shown in, even if
    // the setting changes while the dialog stands. The label itself holds millimetres.
    const std::string units = settings_.units;
    Json value = Json::object();
    // Horizontal needs an edited guide that is not vertical; a new guide starts vertical at 0.
    value["orientation"] = edited && !edited->Vertical ? "horizontal" : "vertical";
    value["positionMM"] = edited ? FromMM(units, edited->PositionMM) : 0.0;
    value["guideColor"] = GuideColorOf(*document);
    const DocumentMark mark = DocumentMark::Of(author_);
    const QPointer<TamselShell> alive(this);
    const std::optional<Json> chosen = co_await SingleGuideForm::Show(context_, this, edit, std::move(value), units, MyColors());
    // The window is tested first, since the mark is compared through its member author_.
    if (!alive || !chosen || !mark.Current(author_)) {
        co_return;
    }
    // The id decides what happens below: an edited guide keeps its own and is changed in place, a
    // new one gets an id that is not in the list and is appended.
    const std::string id = edited ? edited->Id : Orvane::Core::GuidText::New();
    const std::string orientation = chosen->at("orientation").get<std::string>();
    const double positionMM = ToMM(units, chosen->at("positionMM").get<double>());
    const Json color = chosen->at("guideColor");
    const auto& current = author_.Document()->CurrentShared();
    const auto existing = current->find("guides");
    // A missing or malformed list counts as empty, so the first guide can be added to it.
    Json guides = existing != current->end() && existing->is_array() ? *existing : Json::array();
    // The object test comes first because value() works on objects; other entries are passed over
    // and stay in the list. If an edited guide's id is not found, the guide is appended again
    // under that id.
    const auto same = std::ranges::find_if(guides, [&id](const Json& guide) { return guide.is_object() && guide.value("id", std::string()) == id; });
    if (same != guides.end()) {
        (*same)["orientation"] = orientation;
        (*same)["positionMM"] = positionMM;
    } else {
        Json guide = Json::object();
        guide["orientation"] = orientation;
        guide["positionMM"] = positionMM;
        guide["id"] = id;
        // A 1,001st guide is refused before the edit, with the layout's words.
        guides = GuideLayout::Append(guides, guide);
    }
    author_.Edit([&](Json& next) {
        next["guideColor"] = color;
        next["guides"] = guides;
        // Guides are switched on with the edit, so one added while they were hidden can be seen.
        next["guidesVisible"] = true;
    });
    author_.SelectSet({});
    canvas_->SelectGuide(id);
}

QCoro::Task<> TamselShell::GuideLayoutDialog()
{
    const auto document = author_.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    const DocumentMark mark = DocumentMark::Of(author_);
    const Json label = document->at("ziver");
    const QPointer<TamselShell> alive(this);
    const std::optional<Json> settings = co_await GuideLayoutForm::Show(context_, this, label, settings_.units, MyColors());
    if (!alive || !settings || !mark.Current(author_)) {
        co_return;
    }
    const auto& current = author_.Document()->CurrentShared();
    // Built from the label as it is now, not from the copy the form was given.
    const Json built = GuideLayout::Build(current->at("ziver"), *settings);
    // Leaves before the edit, so the old guides stay even when the form asked to replace them.
    if (built.empty()) {
        // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
        std::string text = UiLanguage::Text("Направляющие не созданы.\nВключите строки, столбцы или поля.");
        std::optional<std::string> title = UiLanguage::Text("Направляющие");
        std::string button = UiLanguage::Text("Понятно");
        co_await Dialogs::Message(context_, this, text, title, button);
        co_return;
    }
    const auto existing = current->find("guides");
    // A label without guides passes a null Json, and a missing "replace" counts as false.
    const Json merged = GuideLayout::Merge(existing != current->end() ? *existing : Json(), built,
        settings->value("replace", false));
    // Read before the edit starts: at() throws when the colour is missing, and the label is then
    // still unchanged.
    const Json color = settings->at("guideColor");
    author_.Edit([&](Json& next) {
        next["guides"] = merged;
        next["guideColor"] = color;
        next["guidesVisible"] = true;
    });
    author_.SelectSet({});
    // A layout can hold many guides, so none is left selected, whereas GuideDialog selects the one
    // it wrote.
    canvas_->DeselectGuide();
    canvas_->setFocus(Qt::OtherFocusReason);
}

}
