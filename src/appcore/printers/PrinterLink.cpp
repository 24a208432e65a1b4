// The printer link check: a stopped queue first, then by the printer's kind of connection.
#include "appcore/printers/PrinterLink.h"

namespace Tamsel {
namespace {

using Orvane::Print::PrinterConnection;

// Gives Unknown without connecting when probing is off or the device address yields no endpoint.
// Otherwise the result of one connection attempt, given the caller's limit, decides between Ready
// and NoAnswer.
PrinterLinkResult NetworkCheck(
    const Orvane::Print::PrinterDescription& printer, bool probeNetwork, std::chrono::milliseconds limit)
{
    if (!probeNetwork) {
        return {PrinterLinkState::Unknown, "связь не проверялась",
            "Связь с сетевым принтером проверяется кнопкой «Проверить связь»."};
    }
    const NetworkEndpoint endpoint = PrinterLink::Endpoint(printer.DeviceUri());
    if (!endpoint.Found) {
        return {PrinterLinkState::Unknown, "не проверено", "Связь не проверена"};
    }
    // An empty optional means the connection succeeded; a value is the error.
    const std::optional<int> error = PrinterLink::Connect(endpoint.Host, endpoint.Port, limit);
    if (!error) {
        return {PrinterLinkState::Ready, "готов", "Принтер отвечает по сети."};
    }
    // A refused port and any other error share the NoAnswer state, so only the texts tell them
    // apart.
    if (*error == PrinterLink::Refused) {
        return {PrinterLinkState::NoAnswer, "не принимает задания",
            "Порт печати по этому адресу закрыт. Проверьте сетевой адрес принтера в системных настройках принтеров."};
    }
    return {PrinterLinkState::NoAnswer, "не отвечает", "Принтер не отвечает по сети. " + PrinterLink::NetworkHint()};
}

}

// An unknown state does not count as stopped, so Check goes on to the connection. A queue that
// does not accept jobs counts as stopped whatever its State says.
bool PrinterLink::Stopped(const std::optional<PrinterQueueState>& state)
{
    return state && (state->State == PrinterQueueState::StoppedState || !state->Accepting);
}

std::string PrinterLink::StoppedText()
{
    return "Очередь печати приостановлена. Включите её в Параметрах Windows → Принтеры и сканеры.";
}

std::string PrinterLink::NetworkHint()
{
    return "Проверьте, что принтер включён и в той же сети.";
}

std::string PrinterLink::UsbInventory()
{
    return {};
}

// A stopped queue is reported before the connection is looked at, so no network attempt is made
// for it. The probe flag and the limit matter only to network printers.
PrinterLinkResult PrinterLink::Check(const Orvane::Print::PrinterDescription& printer,
    const std::optional<PrinterQueueState>& state, bool probeNetwork, std::chrono::milliseconds limit)
{
    if (Stopped(state)) {
        return {PrinterLinkState::Stopped, "остановлен", StoppedText()};
    }
    switch (printer.Connection()) {
    case PrinterConnection::Usb:
        // USB is judged from the queue's reasons alone, without asking the device. The search is
        // for a part of the text, so the offline reason is found among others as well. With no
        // state known, the printer is reported ready.
        if (state && state->Reasons.find(PrinterQueueState::OfflineReason) != std::string::npos) {
            return {PrinterLinkState::NotConnected, "не подключён", "Принтер не в сети. Проверьте кабель и питание"};
        }
        return {PrinterLinkState::Ready, "готов", "Принтер подключён по USB"};
    case PrinterConnection::Network:
        return NetworkCheck(printer, probeNetwork, limit);
    case PrinterConnection::Other:
        break;
    }
    return {PrinterLinkState::Unknown, "не проверено", "Связь не проверяется"};
}

}
