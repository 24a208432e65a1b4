// The footer both order windows end with: the closing button beside the window's primary action.
#pragma once

#include <QPointer>
#include <QString>

#include <string>

class QWidget;

namespace Tamsel {

class DialogWindow;
class UButton;
class UiContext;

// Under a divider, right-aligned: the closing button then the primary one, 28 high, at least 88
// wide and equally wide.
QWidget* OrderFooter(UiContext& context, QPointer<DialogWindow> window, const std::string& closeId, const QString& closeCaption,
    UButton* primary);

}
