// The canvas's context requests and the object menu: the object under the pointer selected first,
// then its own actions and the clipboard, order and lock commands, each run only while the label
// and the selection are those the menu was opened for.
#include "mainwindow/commands/ObjectMenu.h"

#include "canvas/PaperCanvas.h"
#include "commands/AppCommand.h"
#include "commands/AppCommands.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/barcodes/BarcodeSection.h"
#include "mainwindow/commands/ObjectMenuEntries.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inline/TextFrames.h"
#include "mainwindow/placing/DocumentMark.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"

#include <QPointer>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::ValueRules;

// The id the menu is opened under, the same for a pointer request and for the Menu key.
constexpr char ObjectMenuId[] = "editor.objects.context";

// The ids are sorted so that two selections compare equal whatever order their elements come in,
// and so that Open may use a binary search on the result.
std::vector<std::string> SortedSelectedIds(const StageEditor& author)
{
    std::vector<std::string> ids;
    for (const Orvane::Core::Json& element : author.Selection()) {
        ids.push_back(ValueRules::S(element, "id"));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An action that finishes at once, as one the window's Execute can run.
QCoro::Task<> ObjectMenuStep(std::function<void()> step)
{
    // The step runs to its end inside the task and never suspends. An exception it throws travels
    // through the task to whoever awaits it.
    step();
    co_return;
}

// Named, not temporaries of the awaited call: g++ 12 destroys those twice in a coroutine.
QCoro::Task<> InvokeFromObjectMenu(AppCommands& commands, std::string id, QPointer<QWidget> window)
{
    // The command table is told the call came by "route". The id and the window pointer are
    // parameters by value, so both are kept in the coroutine frame for the whole call.
    std::string origin = "route";
    co_await commands.Invoke(id, window.data(), std::move(origin));
}

}

ObjectMenu::ObjectMenu(ShellServices& services, BarcodeSection& barcodes, QrTemplates& qrTemplates, InlineTyping& typing,
    LabelGuides& guides, PropertyInspector& inspector, TextFrames& frames)
    : services_(services)
    , barcodes_(barcodes)
    , qrTemplates_(qrTemplates)
    , typing_(typing)
    , guides_(guides)
    , inspector_(inspector)
    , frames_(frames)
{
    // A request made with the pointer asks about what lies under it; one made without it, as by
    // the Menu key, asks about the selection as it stands.
    services_.Canvas().ContextRequested.Subscribe([this](const PaperCanvas::ContextRequest& request) {
        services_.Run([&] { OpenContextMenu(request.Point, request.FromPointer ? Target::Pointed : Target::Selection); });
    });
}

void ObjectMenu::OpenContextMenu(QPointF point, Target target)
{
    // Taking a guide clears the element selection, so not while typed inspector values wait for
    // it; and the Menu key asks about the selection, never about a guide at its centre.
    PaperCanvas& canvas = services_.Canvas();
    // SelectGuideAt stands last because it changes the selection when it succeeds. The short
    // circuit keeps it from running for the Menu key, on a canvas that takes no input or while
    // text is being typed on the label.
    if (target == Target::Pointed && canvas.InteractionEnabled() && !typing_.Editor() && canvas.SelectGuideAt(point)) {
        guides_.OpenContextMenu(point);
        return;
    }
    Open(point, target);
}

void ObjectMenu::Open(QPointF point, Target target)
{
    StageEditor& author = services_.Author();
    PaperCanvas& canvas = services_.Canvas();
    // Checked here as well as in OpenContextMenu, since Open can be called directly and since a
    // request that fails the guide test there still comes on to this point.
    if (!author.Document()->CurrentShared() || !canvas.InteractionEnabled() || typing_.Editor()) {
        return;
    }
    canvas.setFocus(Qt::OtherFocusReason);
    if (target == Target::Pointed) {
        const Orvane::Editor::ElementRef hit = canvas.HitElementAt(point);
        const std::vector<std::string> selected = SortedSelectedIds(author);
        // An object that is already selected keeps the whole selection: with A and B selected, a
        // request over B opens the menu for both, while one over C selects C alone. Over an empty
        // spot there is no hit and the selection stays.
        if (hit && !std::binary_search(selected.begin(), selected.end(), ValueRules::S(*hit, "id"))) {
            author.Select(ValueRules::S(*hit, "id"));
        }
    }
    // The mark and the ids are taken after the selection above may have changed. Taken earlier,
    // the menu's own selecting would count as a change and its entries would do nothing.
    const DocumentMark mark = DocumentMark::Of(author);
    const std::vector<std::string> selectedIds = SortedSelectedIds(author);
    // Captures copies of the mark and ids, because this check is still called after Open has
    // returned. The label and the selection are read afresh at each call and compared with those
    // copies.
    const auto current = [this, mark, selectedIds] {
        return mark.Current(services_.Author()) && SortedSelectedIds(services_.Author()) == selectedIds;
    };
    const ObjectMenuEntries menu = ObjectMenuEntries::For(*author.Document()->CurrentShared(), author.Selection());

    // Every action runs after the menu has closed, and only on what the menu was opened for.
    const auto later = [this, current](std::function<void()> run) {
        // Choosing an entry only posts the work to the dispatcher. The check runs inside the
        // posted call, just before the action, so a change between the click and that moment also
        // stops it.
        return [this, current, run = std::move(run)] {
            UiContext& context = services_.Context();
            context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(), [current, run] {
                if (current()) {
                    run();
                }
            });
        };
    };
    // For the entries this part carries out itself: the action is handed to the services' Execute,
    // and the fence takes the resulting task with the main window as its owner.
    const auto executed = [this, later](std::function<QCoro::Task<>()> action) {
        return later([this, action = std::move(action)] {
            ExceptionFence::Guard(services_.Context(), &services_.Window(), services_.Execute(action));
        });
    };
    // Copied into a local so the actions can hold their own copy; the menu data ends with this
    // function while they live on.
    const std::string elementId = menu.ElementId;
    std::vector<LocalMenuItem> items;
    for (const ObjectMenuEntry& entry : menu.Entries) {
        // Stays empty for a separator, the one kind of entry that no branch below gives an action.
        std::function<void()> action;
        if (entry.Id == "barcode-value") {
            action = executed([this, elementId] {
                // The replacement editor is looked up when the entry runs, not when the menu is
                // built, so one set in between is used.
                return barcodeValueEditor_ ? barcodeValueEditor_(elementId) : barcodes_.EditValue(elementId);
            });
        } else if (entry.Id == "qr-template") {
            action = executed([this, elementId] { return qrTemplates_.Edit(elementId); });
        } else if (entry.Id == "frame-auto" || entry.Id == "frame-fixed") {
            const bool automatic = entry.Id == "frame-auto";
            action = executed([this, automatic] { return ObjectMenuStep([this, automatic] { frames_.SetFrameMode(automatic); }); });
        } else if (entry.Id.starts_with("unbind.")) {
            // The variable's full id comes from the entry's own field. The entry id carries only
            // the shortened form after "unbind." and cannot be relied on to find the variable.
            action = executed([this, elementId, variableId = entry.VariableId] {
                return ObjectMenuStep([this, elementId, variableId] { RemoveTokenFromObject(elementId, variableId); });
            });
        } else if (entry.Id != "-") {
            // What remains has ids that the command table knows, such as "cut" or "front". They
            // are invoked there by id instead of being wrapped in Execute here.
            action = later([this, id = entry.Id] {
                ExceptionFence::Guard(services_.Context(), &services_.Window(),
                    InvokeFromObjectMenu(services_.Commands(), id, &services_.Window()));
            });
        }
        items.push_back({entry.Id, QString::fromStdString(entry.Caption), std::move(action), entry.Enabled});
    }
    const LocalMenuShortcut hints = [this](const std::string& id) {
        // An id that shows no key, or one without a command in the table, gives a null command and
        // so an empty hint.
        const AppCommand* command = ObjectMenuEntries::KeyHinted(id) ? services_.Commands().Find(id) : nullptr;
        return command == nullptr ? QString() : QString::fromStdString(command->Display(false));
    };
    LocalMenuChecked checked;
    // The check function is set only when the frame entries are present; they are the only ones
    // that can be marked. Otherwise the menu receives an empty function.
    if (std::any_of(menu.Entries.begin(), menu.Entries.end(), [](const ObjectMenuEntry& entry) { return entry.Id == "frame-auto"; })) {
        checked = [marked = menu.Checked](const std::string& id) { return marked.contains(id); };
    }
    // The same check that guards the actions also goes to the menu itself. The point is in canvas
    // coordinates and is turned into screen coordinates for placing the menu.
    LocalMenu::Open(services_.Context(), services_.Window(), canvas, ObjectMenuId, std::move(items), current, false, hints, checked,
        canvas.mapToGlobal(point.toPoint()));
}

}
