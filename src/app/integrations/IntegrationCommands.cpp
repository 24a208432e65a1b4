// The command that opens the connection dialog.
#include "integrations/IntegrationCommands.h"

#include "appcore/integrations/Integrations.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "integrations/ConnectionDialog.h"
#include "markingsystem/CodeOrdersEntry.h"
#include "toolkit/context/ExceptionFence.h"

namespace Tamsel {

IntegrationCommands::IntegrationCommands(UiContext& context, QWidget& window) : context_(context), window_(window) {}

bool IntegrationCommands::Carries(const std::string& id) const
{
    return id == "integrations";
}

QCoro::Task<> IntegrationCommands::Run(std::string, QPointer<QWidget> window)
{
    // Not awaited: the dialog stands on its own and holds no command action while it is open.
    QWidget* owner = window ? window.data() : &window_;
    ExceptionFence::Guard(context_, owner,
        ConnectionDialog::Connect(
            context_, owner, Integrations::Find(HonestSignConnector::ServiceKey), CodeOrdersEntry::ConnectionLinks(context_)));
    co_return;
}

}
