// The layout pieces both order windows are built of: a plain vertical stack and the footer with
// the closing button beside the window's primary action.
#pragma once

#include <QMargins>
#include <QPointer>

#include <string>

class QVBoxLayout;
class QWidget;

namespace Tamsel {

class DialogWindow;
class UButton;
class UiContext;

QVBoxLayout* OrderStack(QWidget* host, int spacing, QMargins margins = {});

// Under a divider, right-aligned: the closing button then the primary one, 28 high, at least 88
// wide and equally wide.
QWidget* OrderFooter(UiContext& context, QPointer<DialogWindow> window, const std::string& closeId, const QString& closeCaption,
    UButton* primary);

}
