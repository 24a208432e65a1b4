// The window start-up opens instead of the main window when it recorded a failure.
#include "host/startup/StartupErrorWindow.h"

#include "appcore/host/start/Program.h"
#include "appcore/host/start/StartupCodes.h"
#include "host/startup/StartupGlyph.h"
#include "host/startup/StartupLook.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace Tamsel::StartupErrorWindow {

namespace {

// Bordered box in "Field" holding the selectable code.
QWidget* CodeBox(const std::string& code, const std::string& theme)
{
    auto* box = new QFrame;
    // The style sheet below selects the box by this name, so the two must change together.
    box->setObjectName(QStringLiteral("startupError.codeBox"));
    QLabel* text = StartupLook::Text(QStringLiteral("Код ошибки: ") + QString::fromStdString(code), "startupError.code",
        12, QFont::Normal, "Text", theme);
    // Lets the user select the code with mouse or keyboard in order to copy it.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = text->font();
    // The families are tried in this order; the style hint guides the choice if none is installed.
    mono.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    text->setFont(mono);
    // The dot in the name is escaped because a style sheet would otherwise read what follows it as
    // a class. Selecting by name keeps the border off the label inside, which is a QFrame too.
    box->setStyleSheet(QStringLiteral("#startupError\\.codeBox { background: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(StartupLook::Colour("Field", theme).name(), StartupLook::Colour("FieldLine", theme).name()));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(text);
    return box;
}

}

std::unique_ptr<StartupDialog> Create(const std::exception_ptr& failure, const std::string& theme)
{
    // The code alone steers the rest: it picks the window title, the icon and the texts, and it is
    // what the details show.
    const std::string code = Program::StartupCode(failure);
    const bool alreadyRunning = code == "ALREADY_RUNNING";
    auto window = std::make_unique<StartupDialog>(
        alreadyRunning ? QStringLiteral("Ziver Quorin") : QStringLiteral("Ziver Quorin — ошибка запуска"),
        "startup-error", theme);
    // Refers to the dialog on the heap, not to the unique_ptr, so the button's action below still
    // reaches it after the pointer has been returned.
    StartupDialog& dialog = *window;
    dialog.CloseOnEscape();
    if (alreadyRunning) {
        dialog.SetIcon(new StartupGlyph("info-outline", "Accent", theme));
        dialog.SetTexts(QStringLiteral("Ziver Quorin уже открыта"), QStringLiteral("Продолжите работу в открытом окне программы."));
        // Called in this branch because its two texts are short and have no details below them.
        dialog.CentreTexts();
    } else {
        dialog.SetIcon(new StartupGlyph("validation-error", "ErrorIcon", theme));
        dialog.SetTexts(QStringLiteral("Не удалось открыть данные программы"),
            QString::fromStdString(StartupCodes::Advice(code)));
        QLabel* caption = StartupLook::Text(QStringLiteral("Подробнее"), "startupError.detailsHeading", 12, QFont::DemiBold, "Text", theme);
        // Adds to the spacing of 4 between the texts, so the heading stands 12 below the advice.
        caption->setContentsMargins(0, 8, 0, 0);
        dialog.AddBelowTexts(caption);
        // Each part goes under the one before, so the heading has to be added first.
        dialog.AddBelowTexts(CodeBox(code, theme));
    }
    // As the one primary button it takes the focus, so Enter closes the window too.
    dialog.SetButtons({dialog.Button(QStringLiteral("Закрыть"), true, [&dialog] { dialog.close(); }, 6)});
    return window;
}

}
