// The user's text for an HTTPS exchange that failed on its way.
#include "appcore/network/NetworkFailureText.h"

namespace Tamsel::NetworkFailureText {
namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::SocketFailure;

// Maps a failed HTTPS exchange to a Russian sentence that names the host and tells the user what
// to check. ForRequest chooses by the kind of failure and passes connection failures to
// ConnectionText, which chooses again by the socket's reason. Both fall back to Interrupted when
// the reason tells nothing more specific. The functions hold no state, and an empty result is a
// signal to the caller, not a text to show.
std::string ConnectionText(SocketFailure socket, const std::string& host)
{
    switch (socket) {
    case SocketFailure::NetworkDown:
    case SocketFailure::NetworkUnreachable:
        return "";
    case SocketFailure::TimedOut:
    case SocketFailure::HostUnreachable:
        return "Сервер " + host + " не ответил. Проверьте подключение к интернету. Если включён VPN, проверьте его работу.";
    case SocketFailure::Refused:
        return "Сервер " + host +
            " не принял подключение. Повторите через несколько минут. Если включён VPN или прокси, проверьте его работу.";
    case SocketFailure::None:
    case SocketFailure::Other:
        break;
    }
    return Interrupted(host);
}

}

std::string Interrupted(const std::string& host)
{
    return "Соединение с сервером " + host + " прервалось. Повторите. Если ошибка повторится, проверьте работу VPN или прокси.";
}

std::string ForRequest(const HttpFailure& failure, const std::string& host)
{
    switch (failure.Kind()) {
    case HttpFailureKind::NameResolution:
        return "Не удалось найти сервер " + host +
            ". Проверьте подключение к интернету. Если включён VPN, проверьте его работу.";
    case HttpFailureKind::Connection:
        return ConnectionText(failure.Socket(), host);
    case HttpFailureKind::SecureConnection:
        // An input/output failure without an authentication failure means the link broke during
        // the handshake, so the advice is about the network. Everything else here gets the advice
        // on the clock and on inspected connections.
        if (failure.InputOutput() && !failure.Authentication()) {
            return "Соединение с сервером " + host +
                " прервалось при установке защищённого соединения. Проверьте подключение к интернету. Если включён VPN "
                "или прокси, проверьте его работу.";
        }
        return "Не удалось установить защищённое соединение с сервером " + host +
            ". Проверьте дату и время на компьютере. Если VPN или антивирус проверяет защищённые соединения, отключите "
            "эту проверку для " + host + ".";
    case HttpFailureKind::ProxyTunnel:
        return "Прокси-сервер не пропустил подключение к " + host + ". Проверьте настройки прокси или VPN.";
    default:
        return Interrupted(host);
    }
}

}
