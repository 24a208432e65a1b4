// The window "Подключить таблицу" (id "data-connect"): the file, the watch box and the sheet over
// the whole table in a virtualised preview whose column heads choose the columns to connect, the
// counts and notes below it, and "Подключить".
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class DensityManager;
struct ConnectState;
class UiContext;

class ConnectTableDialog {
public:
    ConnectTableDialog() = delete;

    static constexpr const char* WindowId = "data-connect";

    // Opens modally over the owner, working on the state (another sheet is read on a worker), and
    // completes with "ok" when the user connected, else none. The state outlives the window.
    static QCoro::Task<std::optional<std::string>> Show(
        UiContext& context, QWidget& owner, std::shared_ptr<ConnectState> state, DensityManager* density = nullptr);
};

}
