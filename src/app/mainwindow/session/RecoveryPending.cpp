// Stand-ins for recovery's side of quitting until recovery is built: nothing is written.
#include "mainwindow/TamselShell.h"

namespace Tamsel {

QCoro::Task<bool> TamselShell::FinishRecoveryOnQuit()
{
    co_return true;
}

QCoro::Task<> TamselShell::WriteRecoveryForKeep()
{
    co_return;
}

void TamselShell::StopRecoveryTimer() {}

bool TamselShell::ExitMarkerAllowed() const
{
    return true;
}

void TamselShell::MarkExit(const std::string&) {}

}
