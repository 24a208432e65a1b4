// The connection dialog of one integration: its key fields, the check of the keys with the
// service, and saving them (keys in the protected store, the status in the status file) or
// disconnecting. Nothing is stored before a check has succeeded and the save button is pressed.
#pragma once

#include "appcore/integrations/IntegrationConnector.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class ConnectionDialog {
public:
    static constexpr const char* WindowId = "integration-connect";

    ConnectionDialog() = delete;

    // A link under the check of a saved connection, opening another window with its keys.
    struct Link {
        std::string Id;
        std::string Caption;
        std::function<QCoro::Task<>(QWidget* window, const IntegrationKeys& keys)> Open;
    };

    // Completes when the dialog has closed. The connector's blocking operations and the key store
    // run on workers; closing the dialog stops a running check or suggestion.
    static QCoro::Task<> Connect(UiContext& context, QWidget* owner, std::shared_ptr<IntegrationConnector> connector,
        std::vector<Link> links = {});
};

}
