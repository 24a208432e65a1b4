// What the two guide forms share around their content: "Отмена" and the apply button, the window's
// root panel with the content over a divider and the footer, the unit caption and the title bar's room.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace Tamsel {

class DialogWindow;
class UButton;
class UiContext;

struct GuideFormActions {
    UButton* Cancel = nullptr;
    UButton* Apply = nullptr;
};

class GuideFormFrame {
public:
    GuideFormFrame() = delete;

    // "<id>.cancel" "Отмена", which closes the window with no answer, and "<id>.apply", the primary
    // (default) button, which runs `apply`; both 28 high, of one width and at least 88 wide.
    static GuideFormActions Actions(UiContext& context, DialogWindow& window, const std::string& id,
        const QString& applyCaption, std::function<void()> apply);

    // The caption of lengths in the window's units: "см", "дюйм", else "мм".
    static QString UnitCaption(std::string_view units);

    // The height the program's own title bar adds to the window (0 without one): a form's sizes leave
    // it out, as Dialogs::Create's do.
    static int TitleBarRoom(const QWidget& window);

    // Fills the window: the panel "<id>.root" holds the content, a divider and the footer with the
    // actions at the right, "Отмена" first.
    static void LayOut(UiContext& context, DialogWindow& window, const std::string& id, const std::string& title,
        QWidget* content, const GuideFormActions& actions);
};

}
