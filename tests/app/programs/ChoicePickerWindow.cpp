// Not a test: the choice picker over an empty editor window, to use by hand and look at. It prints
// the chosen value (or "нет выбора") when the picker closes, then the program ends.
#include "appearance/styles/InterfaceStyles.h"
#include "host/TamselApp.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::vector<Tamsel::ChoiceOption> SampleFaces = {{"Inter-Regular", "Inter-Regular"},
    {"Inter-Medium", "Inter-Medium"}, {"Inter-SemiBold", "Inter-SemiBold"}, {"DejaVuSans", "DejaVu Sans"},
    {"DejaVuSansMono", "DejaVu Sans Mono"}, {"NotoSansSC", "Noto Sans SC"},
    {"Long", "Очень длинное название начертания, которое не помещается в одну строку списка"}};

QCoro::Task<> PickAndQuit(Tamsel::UiContext& context, QWidget& editor, bool empty)
{
    const std::optional<std::string> chosen = empty
        ? co_await Tamsel::ChoicePicker::PickValue(context, &editor, "font-face", "Версии этикетки", {},
              {.Use = true, .Title = "Нет сохранённых версий", .Hint = "Версии появятся после сохранения"})
        : co_await Tamsel::ChoicePicker::PickValue(context, &editor, "font-face", "Начертание", SampleFaces);
    std::cout << chosen.value_or("нет выбора") << std::endl;
    QCoreApplication::quit();
}

}

int main(int argc, char** argv)
{
    std::string theme = "Light";
    bool empty = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--theme" && i + 1 < argc) {
            theme = argv[++i];
        } else if (option == "--empty") {
            empty = true;
        } else {
            std::cerr << "usage: choice_picker_window [--theme Light|Dark|Gray] [--empty]\n";
            return 2;
        }
    }
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    Tamsel::InterfaceStyles styles;
    styles.SetTheme(theme);
    Tamsel::UiContext context(styles);

    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Этикетка — Ziver Quorin"));
    editor.resize(900, 640);
    context.Window(editor, "editor");
    editor.show();
    // Held until the loop ends: the picker runs inside it.
    std::optional<QCoro::Task<>> picking;
    QTimer::singleShot(0, &editor, [&] { picking.emplace(PickAndQuit(context, editor, empty)); });
    return QApplication::exec();
}
