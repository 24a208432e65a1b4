// One connection to the CUPS server that CUPS_SERVER (or the client configuration) names, and the
// IPP requests sent over it.
#include "platform/spooler/CupsConnection.h"

namespace Orvane::Platform {

namespace {

constexpr int ConnectMilliseconds = 30000;

}

std::optional<CupsConnection> CupsConnection::Open()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMilliseconds, nullptr);
    if (http == nullptr) {
        return std::nullopt;
    }
    return CupsConnection(http);
}

void CupsConnection::Reconnect()
{
    httpShutdown(http_.get());
    // When this fails, the next request on the connection fails with its own status.
    httpReconnect2(http_.get(), ConnectMilliseconds, nullptr);
}

IppMessage CupsConnection::Send(IppMessage request, const char* resource)
{
    // cupsDoRequest takes the request over and deletes it.
    return IppMessage(cupsDoRequest(http_.get(), request.release(), resource));
}

IppMessage CupsConnection::Request(ipp_op_t operation, const std::string& queue)
{
    IppMessage request(ippNewRequest(operation));
    if (!queue.empty()) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", queue.c_str());
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

SpoolerStatus CupsConnection::LastStatus()
{
    const char* message = cupsLastErrorString();
    return SpoolerStatus {static_cast<int>(cupsLastError()), message != nullptr ? message : ""};
}

}
