// The canvas's context requests: over a guide under the pointer the guide menu, anywhere else
// the object menu.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "editor/DocumentGuides.h"
#include "editor/DocumentSession.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/placing/DocumentMark.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/LocalMenu.h"

namespace Tamsel {

void TamselShell::CanvasContextMenu(QPointF point, ObjectMenuTarget target)
{
    // Taking a guide clears the element selection, so not while typed inspector values wait for
    // it; and the Menu key asks about the selection, never about a guide at its centre.
    if (target == ObjectMenuTarget::Pointed && canvas_->InteractionEnabled() && !typing_->Editor() && canvas_->SelectGuideAt(point)) {
        OpenGuideContextMenu(point);
        return;
    }
    OpenCanvasObjectMenu(point, target);
}

void TamselShell::OpenGuideContextMenu(QPointF point)
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return;
    }
    const bool locked = Orvane::Editor::DocumentGuides::Locked(*document);
    const DocumentMark mark = DocumentMark::Of(author_);
    const std::optional<std::string> guide = canvas_->SelectedGuide();
    const auto current = [this, mark, guide] { return mark.Current(author_) && canvas_->SelectedGuide() == guide; };
    const auto item = [this, current](const char* id, const char* title, bool enabled, std::function<QCoro::Task<>()> action) {
        return LocalMenuItem {id, QString::fromStdString(UiLanguage::Text(title)), [this, current, action = std::move(action)] {
            // After the menu has closed: the guide dialog opens over the window, not over the menu.
            styles_.Dispatcher().Post(UiPriority::Normal, context_, this, [this, current, action] {
                if (current()) {
                    ExceptionFence::Guard(context_, this, Execute(action));
                }
            });
        }, enabled};
    };
    const auto guideAction = [this](const char* action) {
        return [this, action = std::string(action)] { return ExecuteGuideAction136(action); };
    };
    std::vector<LocalMenuItem> items {
        item("edit", "Изменить направляющую", !locked, [this] { return GuideDialog(true); }),
        {"-", {}, {}},
        item("locked", locked ? "Разблокировать направляющие" : "Закрепить направляющие", true, guideAction("locked")),
        item("delete", "Удалить направляющую", !locked, guideAction("delete")),
        item("clear", "Удалить все направляющие", !locked, guideAction("clear")),
    };
    LocalMenu::Open(context_, *this, *canvas_, "editor.guides.context", std::move(items), current, false, {}, {},
        canvas_->mapToGlobal(point.toPoint()));
}

}
