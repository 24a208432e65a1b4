// The main window's command "integrations": the connection dialog of the marking system, until the
// integrations window that lists every service takes its place.
#pragma once

#include "mainwindow/commands/CommandCarrier.h"

namespace Tamsel {

class UiContext;

class IntegrationCommands final : public CommandCarrier {
public:
    IntegrationCommands(UiContext& context, QWidget& window);

    bool Carries(const std::string& id) const override;
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

private:
    UiContext& context_;
    QWidget& window_;
};

}
