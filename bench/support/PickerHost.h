// A shown editor window of a benchmark program that opens the choice picker over itself, offscreen,
// finds the picker's search field and types into it.
#pragma once

#include "support/RoutedApplication.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

class PickerHost {
public:
    PickerHost(std::string pickerId, std::string title, std::vector<Tamsel::ChoiceOption> options)
        : pickerId_(std::move(pickerId)), title_(std::move(title)), options_(std::move(options))
    {
        editor_.resize(1200, 800);
        context_.Window(editor_, "editor");
        editor_.show();
        SettleEvents();
    }

    // The picker shown with its first rows painted; null when it did not open. The task completes
    // when the picker closes.
    Tamsel::DialogWindow* Open(QCoro::Task<std::optional<std::string>>& task)
    {
        task = Tamsel::ChoicePicker::PickValue(context_, &editor_, pickerId_, title_, options_);
        SettleEvents();
        return dynamic_cast<Tamsel::DialogWindow*>(context_.VisibleWindow(Tamsel::ChoicePicker::WindowId));
    }

    static Tamsel::UField* Search(Tamsel::DialogWindow* dialog)
    {
        return dialog ? dialog->findChild<Tamsel::UField*>() : nullptr;
    }

    // One key press in the field, and what it posted (the list refilled, its rows painted) run.
    static void Keystroke(Tamsel::UField& search, Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&search, &press);
        SettleEvents();
    }

    static void Close(Tamsel::DialogWindow* dialog)
    {
        dialog->reject();
        SettleEvents();
    }

private:
    QApplication& application_ = RoutedApplication();
    Tamsel::UiDispatcher dispatcher_;
    Tamsel::InterfaceStyles styles_ {dispatcher_, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context_ {styles_};
    QWidget editor_;
    const std::string pickerId_;
    const std::string title_;
    const std::vector<Tamsel::ChoiceOption> options_;
};

}
