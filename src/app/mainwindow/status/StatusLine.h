// The status line at the foot of the main window: the label's size, the zoom and the object count
// ("58 × 40 мм · 150% · 3 объекта"), a line the window's parts show in their place, the error line
// with its mark that stands in for it, and a busy line a long step shows there. A part of the main
// window, which it reaches only through its services.
#pragma once

#include "localization/ChangedHandlers.h"
#include "toolkit/context/UiEvent.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace Tamsel {

class ShellServices;
class UZiver;

// UI thread only; the services and the canvas outlive the part.
class StatusLine {
public:
    // Makes the line's texts, "Нет открытого документа" first, and from here on the canvas status
    // follows the zoom and the interface language.
    explicit StatusLine(ShellServices& services);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // The bar "editor.status.root" around the texts, made once; the trailing control (the data
    // panel's row stepper and message) at its right end.
    QWidget* Build(QWidget* trailing = nullptr);

    // "58 × 40 мм · 150% · 3 объекта" in the window's units, or "Нет открытого документа"; then
    // CanvasStatusRefreshed.
    void RefreshCanvasStatus();
    // After every refresh of the canvas status: what follows the label (the data panel) follows.
    UiEvent<> CanvasStatusRefreshed;
    // A line in place of the canvas status until the next refresh.
    void Show(const QString& text);
    // The status text shown now.
    QString Text() const;
    // The error line with its mark, which stands in for the status text while it shows; empty
    // hides it.
    void ShowErrorLine(const QString& text);
    // The error line's text; empty while none shows.
    QString ErrorText() const;
    // A busy line shown in place of the status text, or hidden again; added to the line when it
    // first shows. The error line, while it shows, keeps the status text hidden.
    void ShowBusyLine(QWidget& line, bool shown);

private:
    ShellServices& services_;
    UZiver* status_ = nullptr;
    UZiver* error_ = nullptr;
    QWidget* warnIcon_ = nullptr;
    // The status text, the error row and the busy lines, one above the other; made by Build.
    QVBoxLayout* stack_ = nullptr;
    Orvane::Localization::ChangedHandlers::Token languageToken_{};
};

}
