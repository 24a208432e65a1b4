// The guides of the label from the window's side (LabelGuides.h).
#include "mainwindow/placing/LabelGuides.h"

#include "appcore/guides/GuideLayout.h"
#include "appcore/shell/MeasurementUnits.h"
#include "appcore/shell/ProgramSettings.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "editor/DocumentGuides.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "guides/GuideLayoutForm.h"
#include "guides/SingleGuideForm.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/placing/DocumentMark.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/menus/LocalMenu.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Editor::DocumentGuides;

// A missing colour, or one that is not an object, gives the default, so the dialog starts with a
// usable value.
Json GuideColorOf(const Json& document)
{
    const auto color = document.find("guideColor");
    return color != document.end() && color->is_object() ? *color : GuideLayout::DefaultColor();
}

}

LabelGuides::LabelGuides(ShellServices& services, Shell shell) : services_(services), shell_(std::move(shell))
{
}

void LabelGuides::RunAfterMenu(std::function<bool()> current, std::function<QCoro::Task<>()> action)
{
    // Posted, so that a dialog opens over the window and not over the menu that is closing.
    UiContext& context = services_.Context();
    context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(),
        [this, current = std::move(current), action = std::move(action)] {
            // Asked when the posted call runs, not at the click, because the label or the
            // selection can change in between; the action is then dropped without a message.
            if (current()) {
                ExceptionFence::Guard(services_.Context(), &services_.Window(), services_.Execute(action));
            }
        });
}

// Reads the label's state and marks the label first, then posts the opening. The ticks therefore
// show the state at this moment, while the mark is tested again before the menu opens and before
// an action runs.
QCoro::Task<> LabelGuides::Menu()
{
    StageEditor& author = services_.Author();
    const auto& document = author.Document()->CurrentShared();
    // A guarded pointer, because the toolbar may destroy the button before the posted opening
    // runs; it then reads as null.
    const QPointer<QWidget> button = shell_.MenuButton();
    if (!document || !button) {
        co_return;
    }
    const bool locked = DocumentGuides::Locked(*document);
    const bool visible = DocumentGuides::Visible(*document);
    const bool smart = services_.Canvas().SmartSnapping();
    const DocumentMark mark = DocumentMark::Of(author);
    // Holds the mark by value, so the menu and each item's action can test it after this coroutine
    // has ended.
    const auto current = [this, mark] { return mark.Current(services_.Author()) && services_.Window().isVisible(); };
    const auto item = [this, current](const char* action, const char* title) {
        // The short name serves both as the action and, with its prefix, as the command asked
        // about: "clear" is enabled when "guide.clear" may run.
        return LocalMenuItem {action, QString::fromStdString(UiLanguage::Text(title)), [this, current, action = std::string(action)] {
            // On the label the menu was opened for.
            RunAfterMenu(current, [this, action] { return ExecuteAction136(action); });
        }, shell_.MenuCan(std::string("guide.") + action)};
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
    UiContext& context = services_.Context();
    context.Styles().Dispatcher().Post(UiPriority::Background, context, &services_.Window(),
        [this, button, current, items = std::move(items), visible, locked, smart]() mutable {
            if (!button || !current()) {
                return;
            }
            LocalMenu::Open(services_.Context(), services_.Window(), *button, "editor.guides", std::move(items), current, true, {},
                [visible, locked, smart](const std::string& id) {
                    // Only the three switches can carry a tick; for the other items this is false.
                    return (id == "visible" && visible) || (id == "locked" && locked) || (id == "smart" && smart);
                });
        });
}

// Unlike the toolbar's menu, this one opens at once, and whether an item is enabled follows from
// the label's lock alone.
void LabelGuides::OpenContextMenu(QPointF point)
{
    StageEditor& author = services_.Author();
    const auto& document = author.Document()->CurrentShared();
    if (!document) {
        return;
    }
    PaperCanvas& canvas = services_.Canvas();
    const bool locked = DocumentGuides::Locked(*document);
    const DocumentMark mark = DocumentMark::Of(author);
    const std::optional<std::string> guide = canvas.SelectedGuide();
    // The selected guide is part of the test because edit and delete work on the canvas's
    // selection when they run; had another guide been selected meanwhile, they would hit the wrong
    // one.
    const auto current = [this, mark, guide] { return mark.Current(services_.Author()) && services_.Canvas().SelectedGuide() == guide; };
    const auto item = [this, current](const char* id, const char* title, bool enabled, std::function<QCoro::Task<>()> action) {
        return LocalMenuItem {id, QString::fromStdString(UiLanguage::Text(title)), [this, current, action = std::move(action)] {
            RunAfterMenu(current, action);
        }, enabled};
    };
    const auto guideAction = [this](const char* action) {
        return [this, action = std::string(action)] { return ExecuteAction136(action); };
    };
    // On a locked label only the lock item stays enabled, and its title turns to unlocking, so the
    // way back is always offered.
    std::vector<LocalMenuItem> items {
        item("edit", "Изменить направляющую", !locked, [this] { return Dialog(true); }),
        {"-", {}, {}},
        item("locked", locked ? "Разблокировать направляющие" : "Закрепить направляющие", true, guideAction("locked")),
        item("delete", "Удалить направляющую", !locked, guideAction("delete")),
        item("clear", "Удалить все направляющие", !locked, guideAction("clear")),
    };
    LocalMenu::Open(services_.Context(), services_.Window(), canvas, "editor.guides.context", std::move(items), current, false, {}, {},
        canvas.mapToGlobal(point.toPoint()));
}

// Shared by both menus. The switches write the opposite of the state read here, so a second run
// takes the first one back; the dialogs are awaited, so the task ends only when they do.
QCoro::Task<> LabelGuides::ExecuteAction136(std::string action)
{
    StageEditor& author = services_.Author();
    PaperCanvas& canvas = services_.Canvas();
    const auto& document = author.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    if (action == "visible") {
        const bool visible = DocumentGuides::Visible(*document);
        author.Edit([visible](Json& edited) { edited["guidesVisible"] = !visible; });
    } else if (action == "locked") {
        const bool locked = DocumentGuides::Locked(*document);
        author.Edit([locked](Json& edited) { edited["guidesLocked"] = !locked; });
        // The selection is dropped on locking and unlocking alike.
        canvas.DeselectGuide();
    } else if (action == "smart") {
        // Smart snapping belongs to the canvas and not to the label, so it is kept through the
        // settings and makes no edit of the label.
        canvas.SetSmartSnapping(!canvas.SmartSnapping());
        shell_.SaveSettings();
    } else if (action == "new") {
        co_await Dialog(false);
    } else if (action == "layout") {
        co_await LayoutDialog();
    } else if (action == "delete") {
        canvas.DeleteGuide();
    } else if (action == "clear" && !DocumentGuides::Locked(*document)) {
        // Reached only on an unlocked label; on a locked one "clear" falls through and does
        // nothing. The selection goes too, since its guide no longer exists.
        author.Edit([](Json& edited) { edited["guides"] = Json::array(); });
        canvas.DeselectGuide();
    }
}

// Adding and editing share one path: the starting values are gathered, the form is awaited, and
// the answer is applied to the label as it stands afterwards. Only editing is refused on a locked
// label here.
QCoro::Task<> LabelGuides::Dialog(bool edit)
{
    StageEditor& author = services_.Author();
    PaperCanvas& canvas = services_.Canvas();
    const auto document = author.Document()->CurrentShared();
    if (!document || (edit && DocumentGuides::Locked(*document))) {
        co_return;
    }
    std::optional<Orvane::Editor::GuideLine> edited;
    if (edit) {
        const auto guides = DocumentGuides::Of(*document);
        // With no guide selected, or one the label no longer has, nothing matches and the dialog
        // does not open.
        const auto found = std::ranges::find_if(guides, [&canvas](const auto& guide) { return guide.Id == canvas.SelectedGuide(); });
        if (found == guides.end()) {
            co_return;
        }
        edited = *found;
    }
    // Copied once, so the position is shown and read back in the same units even if the setting
    // changes while the dialog is open.
    const std::string units = services_.Settings().units;
    Json value = Json::object();
    // A new guide starts vertical at 0; an edited one shows its own direction and position.
    value["orientation"] = edited && !edited->Vertical ? "horizontal" : "vertical";
    value["positionMM"] = edited ? FromMM(units, edited->PositionMM) : 0.0;
    value["guideColor"] = GuideColorOf(*document);
    const DocumentMark mark = DocumentMark::Of(author);
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<Json> chosen
        = co_await SingleGuideForm::Show(services_.Context(), &services_.Window(), edit, std::move(value), units, shell_.MyColors());
    // This object's life is tested first, since the code below uses its members. A cancelled
    // dialog ends here as well.
    if (alive.expired() || !chosen || !mark.Current(author)) {
        co_return;
    }
    // An edited guide keeps its id, which is how it is found again below; a new one gets a fresh
    // GUID.
    const std::string id = edited ? edited->Id : Orvane::Core::GuidText::New();
    const std::string orientation = chosen->at("orientation").get<std::string>();
    const double positionMM = ToMM(units, chosen->at("positionMM").get<double>());
    const Json color = chosen->at("guideColor");
    // Read again because the mark does not compare contents: writing back the guides from before
    // the dialog would undo changes made while it stood.
    const auto& current = author.Document()->CurrentShared();
    const auto existing = current->find("guides");
    Json guides = existing != current->end() && existing->is_array() ? *existing : Json::array();
    const auto same = std::ranges::find_if(guides, [&id](const Json& guide) { return guide.is_object() && guide.value("id", std::string()) == id; });
    // Changed in place, a guide keeps its other fields. One that vanished while the dialog stood
    // is not found here and is appended again under its old id.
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
    // Colour, guides and visibility go in together as one edit; hidden guides are switched on so
    // that the result can be seen.
    author.Edit([&](Json& next) {
        next["guideColor"] = color;
        next["guides"] = guides;
        next["guidesVisible"] = true;
    });
    author.SelectSet({});
    // Selected after the edit, because a new guide's id is not in the label before it.
    canvas.SelectGuide(id);
}

// The form returns only settings; the guides are built and merged here after it closes, and
// nothing is edited until both have succeeded.
QCoro::Task<> LabelGuides::LayoutDialog()
{
    StageEditor& author = services_.Author();
    const auto document = author.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    const DocumentMark mark = DocumentMark::Of(author);
    const Json label = document->at("ziver");
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<Json> settings = co_await GuideLayoutForm::Show(
        services_.Context(), &services_.Window(), label, services_.Settings().units, shell_.MyColors());
    if (alive.expired() || !settings || !mark.Current(author)) {
        co_return;
    }
    const auto& current = author.Document()->CurrentShared();
    // Built against the label as it is now, not against the copy the form was given.
    const Json built = GuideLayout::Build(current->at("ziver"), *settings);
    // Settings that yield no guide end with a message and leave the label untouched, even if
    // replacing was asked for.
    if (built.empty()) {
        // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
        std::string text = UiLanguage::Text("Направляющие не созданы.\nВключите строки, столбцы или поля.");
        std::optional<std::string> title = UiLanguage::Text("Направляющие");
        std::string button = UiLanguage::Text("Понятно");
        co_await Dialogs::Message(services_.Context(), &services_.Window(), text, title, button);
        co_return;
    }
    const auto existing = current->find("guides");
    // Without a "replace" setting the existing guides are kept; a label without guides passes
    // null.
    const Json merged = GuideLayout::Merge(existing != current->end() ? *existing : Json(), built,
        settings->value("replace", false));
    const Json color = settings->at("guideColor");
    author.Edit([&](Json& next) {
        next["guides"] = merged;
        next["guideColor"] = color;
        next["guidesVisible"] = true;
    });
    author.SelectSet({});
    PaperCanvas& canvas = services_.Canvas();
    // A merge may have removed the selected guide, so the selection is cleared; unlike the single
    // dialog, none is selected afterwards.
    canvas.DeselectGuide();
    canvas.setFocus(Qt::OtherFocusReason);
}

}
