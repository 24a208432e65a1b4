// The printer link check: endpoints of device addresses, the connect probe against local ports, and
// the outcome for each kind of connection and queue state.
#include "appcore/printers/PrinterLink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Orvane::Print::PrinterDescription;
using Tamsel::NetworkEndpoint;
using Tamsel::PrinterLink;
using Tamsel::PrinterLinkResult;
using Tamsel::PrinterLinkState;
using Tamsel::PrinterQueueState;

// A TCP socket on 127.0.0.1 (an ephemeral port), listening or only bound; closed when destroyed.
class LocalPort {
public:
    explicit LocalPort(bool listening, int backlog = 16)
    {
        // sin_port stays 0 from the initializer, so bind lets the kernel pick a free port and
        // parallel test runs do not collide on a fixed number.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The operands run left to right and stop at the first failure, and each needs the one
        // before it: a port number exists only after bind, and getsockname writes it over the 0 in
        // the same struct. Without listen the port stays reserved by this socket, yet a connect to
        // it is refused.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0
            || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || (listening && listen(fd_, backlog) != 0)) {
            throw std::runtime_error("no local port");
        }
        port_ = ntohs(address.sin_port);
    }
    // A copy would close the same descriptor a second time, and by then that number may belong to
    // another socket.
    LocalPort(const LocalPort&) = delete;
    LocalPort& operator=(const LocalPort&) = delete;
    ~LocalPort() { close(fd_); }

    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Connections that sit in a listener's queue that never accepts, so that it answers no more.
class Filler {
public:
    void Connect(int port)
    {
        // Non-blocking, so connect returns at once with the handshake still pending. A blocking
        // connect to a full queue would hold up the test itself, and the pending state is why the
        // result of connect is ignored.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        (void)connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Kept open until the Filler goes: closing a pending socket would end its attempt and ease
        // the pressure on the queue while the probe runs.
        fds_.push_back(fd);
    }
    ~Filler()
    {
        for (const int fd : fds_) {
            close(fd);
        }
    }

private:
    std::vector<int> fds_;
};

PrinterDescription Printer(const std::string& deviceUri)
{
    return PrinterDescription(PrinterDescription::Fields {.Queue = "Label", .DisplayName = "Label", .DeviceUri = deviceUri});
}

// Names the port explicitly, so a check reaches the test's own socket and not the default port of
// the scheme.
std::string Socket(int port)
{
    return "socket://127.0.0.1:" + std::to_string(port);
}

TEST(PrinterLink, EndpointsOfDeviceAddresses)
{
    struct Case {
        std::string address;
        NetworkEndpoint expected;
    };
    // Without a port the scheme decides: 9100 for socket, 515 for lpd, 631 for ipps, 80 for http,
    // 443 for https. A port in the address wins, except 0, which falls back to the default. The
    // scheme matches in either case, and user, path and IPv6 brackets are dropped. The default
    // endpoint {} means that no host and port can be taken from the address, as with port 99999,
    // which is above 65535.
    const std::vector<Case> cases {
        {"socket://192.168.1.50", {true, "192.168.1.50", 9100}},
        {"socket://192.168.1.50:9101", {true, "192.168.1.50", 9101}},
        {"SOCKET://printer.local:9100/", {true, "printer.local", 9100}},
        {"lpd://10.0.0.7/queue", {true, "10.0.0.7", 515}},
        {"ipps://printer.example", {true, "printer.example", 631}},
        {"ipp://user@printer.example:8631/ipp/print", {true, "printer.example", 8631}},
        {"http://printer.example/ipp", {true, "printer.example", 80}},
        {"https://printer.example", {true, "printer.example", 443}},
        {"socket://[fe80::1]:9100", {true, "fe80::1", 9100}},
        {"socket://host:0", {true, "host", 9100}},
        {"usb://Xprinter/XP-365B?serial=1", {}},
        {"dnssd://Label._pdl-datastream._tcp.local/", {}},
        {"socket://", {}},
        {"socket://:9100", {}},
        {"socket://host:99999", {}},
        {"socket://host:91a", {}},
        {"socket:host", {}},
        {"192.168.1.50", {}},
        {"", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(PrinterLink::Endpoint(row.address), row.expected);
    }
}

TEST(PrinterLink, ConnectAnswersWithinItsLimit)
{
    const LocalPort listening(true);
    // Connect gives an empty optional on success and a failure value otherwise. The kernel
    // completes the handshake for a listening socket, so no accept is needed here.
    EXPECT_EQ(PrinterLink::Connect("127.0.0.1", listening.Port()), std::nullopt);
    EXPECT_EQ(PrinterLink::Connect("localhost", listening.Port()), std::nullopt);

    const LocalPort closed(false);
    EXPECT_EQ(PrinterLink::Connect("127.0.0.1", closed.Port()), PrinterLink::Refused);

    // A listener whose queue is full drops further attempts: the probe gives up at its limit.
    const LocalPort full(true, 0);
    // Linux still queues one connection at a backlog of 0, so four attempts are more than enough
    // to fill it.
    Filler filler;
    for (int i = 0; i < 4; ++i) {
        filler.Connect(full.Port());
    }
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(PrinterLink::Connect("127.0.0.1", full.Port(), 300ms), PrinterLink::TimedOut);
    const auto waited = Clock::now() - start;
    // The lower bound sits below the 300 ms limit to allow for timer rounding. The upper one
    // leaves room for a slow machine, yet fails if the probe waits for the much longer connect
    // timeout of the system.
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 2s);
}

TEST(PrinterLink, CheckByQueueStateAndConnection)
{
    // The table below keeps just the port numbers, so both sockets must live until the last row
    // has run.
    const LocalPort listening(true);
    const LocalPort closed(false);
    // Each of the other states changes a single field of this default, which ties a differing
    // result to that field.
    const PrinterQueueState idle {};
    const PrinterQueueState paused {.State = PrinterQueueState::StoppedState};
    const PrinterQueueState rejecting {.Accepting = false};
    const PrinterQueueState offline {.Reasons = "offline"};

    struct Case {
        std::string name;
        std::string deviceUri;
        std::optional<PrinterQueueState> state;
        bool probe;
        PrinterLinkResult expected;
    };
    const PrinterLinkResult stopped {PrinterLinkState::Stopped, "остановлен",
        "Очередь печати приостановлена. Включите её в Параметрах Windows → Принтеры и сканеры."};
    // The first row shows the order of the checks: its port would answer, but the paused queue
    // decides first. "network refuses" has an offline queue as well, and there the probe result is
    // the one reported. With probe false a network printer reads as unknown even though its port
    // is closed, so no connection is tried.
    const std::vector<Case> cases {
        {"paused network", Socket(listening.Port()), paused, true, stopped},
        {"paused usb", "usb://Xprinter/XP-365B", paused, false, stopped},
        {"rejecting", "usb://Xprinter/XP-365B", rejecting, false, stopped},
        {"usb", "usb://Xprinter/XP-365B", idle, false, {PrinterLinkState::Ready, "готов", "Принтер подключён по USB"}},
        {"usb without state", "usb://Xprinter/XP-365B", std::nullopt, true,
            {PrinterLinkState::Ready, "готов", "Принтер подключён по USB"}},
        {"offline usb", "usb://Xprinter/XP-365B", offline, true,
            {PrinterLinkState::NotConnected, "не подключён", "Принтер не в сети. Проверьте кабель и питание"}},
        {"network not probed", Socket(closed.Port()), idle, false,
            {PrinterLinkState::Unknown, "связь не проверялась",
                "Связь с сетевым принтером проверяется кнопкой «Проверить связь»."}},
        {"network answers", Socket(listening.Port()), idle, true,
            {PrinterLinkState::Ready, "готов", "Принтер отвечает по сети."}},
        {"network refuses", Socket(closed.Port()), offline, true,
            {PrinterLinkState::NoAnswer, "не принимает задания",
                "Порт печати по этому адресу закрыт. Проверьте сетевой адрес принтера в системных настройках принтеров."}},
        {"network without an endpoint", "dnssd://Label._pdl-datastream._tcp.local/", idle, true,
            {PrinterLinkState::Unknown, "не проверено", "Связь не проверена"}},
        {"other", "file:///dev/null", idle, true, {PrinterLinkState::Unknown, "не проверено", "Связь не проверяется"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrinterLink::Check(Printer(row.deviceUri), row.state, row.probe), row.expected);
    }
}

TEST(PrinterLink, ANetworkPrinterThatDoesNotAnswerReadsWithTheHint)
{
    const LocalPort full(true, 0);
    Filler filler;
    for (int i = 0; i < 4; ++i) {
        filler.Connect(full.Port());
    }
    // No queue state is given, so the outcome rests on the probe alone. Running out of time reads
    // differently from a refused connect, since the user has to look for a different cause.
    EXPECT_EQ(PrinterLink::Check(Printer(Socket(full.Port())), std::nullopt, true, 200ms),
        (PrinterLinkResult {PrinterLinkState::NoAnswer, "не отвечает",
            "Принтер не отвечает по сети. Проверьте, что принтер включён и в той же сети."}));
}

}
