// Windows taking one file dragged onto them: the payload's single local file, and the drop
// target that offers a copy only when the drop is usable and shows a failed drop in the error box.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

class QDropEvent;
class QMimeData;
class QWidget;

namespace Tamsel {

class UiContext;

namespace FileDrops {

// The event is valid only until the handler first suspends.
using DropTest = std::function<bool(const std::string& path, const QDropEvent& event)>;
using DropHandler = std::function<QCoro::Task<>(std::string path, const QDropEvent& event)>;
// True while the window's input is blocked (a modal pause or the element picker): drops are refused then.
using InputBlocked = std::function<bool()>;

// The local path of the only file in the payload; none when it holds no file, several, or one
// without a local path.
std::optional<std::string> Single(const QMimeData& payload);

// Makes the control a drop target. Dragging over it offers a copy while the drop is usable (one
// local file, input not blocked, the test agrees), otherwise nothing; either way the control takes
// the event. A usable drop runs the handler; when it fails with a coded error, invalid data, a
// file or I/O error or an access refusal, the error box shows its user text and details over the
// control's window. The filter lives as long as the control.
void Accept(QWidget& control, UiContext& context, InputBlocked inputBlocked, DropTest usable, DropHandler handler);

}

}
