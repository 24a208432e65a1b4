// The HttpFailure that a libcurl exchange which did not succeed stands for.
#include "platform/https/CurlFailure.h"

#include <cerrno>
#include <string>

namespace Orvane::Platform {

namespace {

// Zero, which means libcurl recorded no system error, lands in Other like any unlisted errno, so a
// failed connection never reads as None.
SocketFailure SocketFailureOf(long osError)
{
    switch (osError) {
    case ENETDOWN: return SocketFailure::NetworkDown;
    case ENETUNREACH: return SocketFailure::NetworkUnreachable;
    case ETIMEDOUT: return SocketFailure::TimedOut;
    case EHOSTUNREACH: return SocketFailure::HostUnreachable;
    case ECONNREFUSED: return SocketFailure::Refused;
    default: return SocketFailure::Other;
    }
}

// The info must be one of libcurl's long-valued ones, since the variadic call writes through the
// pointer unchecked. The initial 0 stands when nothing is written, and CurlFailure reads 0 as
// nothing reported.
long LongInfo(CURL* handle, CURLINFO info)
{
    long value = 0;
    curl_easy_getinfo(handle, info, &value);
    return value;
}

// The connection was made but the TLS handshake had not finished.
bool BrokeDuringHandshake(CURL* handle)
{
    curl_off_t connected = 0;
    curl_off_t secured = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(handle, CURLINFO_APPCONNECT_TIME_T, &secured);
    // Both times count microseconds from the start, and the second stays 0 until TLS is up. So
    // 35000 and 0 give true, while 0 and 0 mean no connection was made and give false.
    return connected > 0 && secured == 0;
}

// Problems with local certificate files are grouped with a rejected peer, so they too set
// Authentication on the failure.
bool RefusesPeer(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

bool FailsHandshake(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

bool BreaksTransfer(CURLcode code)
{
    switch (code) {
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return true;
    default:
        return false;
    }
}

}

// The first matching test decides the kind, so the order matters: the proxy's answer is looked at
// before the general codes.
HttpFailure CurlFailure(CURL* handle, CURLcode code, const char* errorText)
{
    // The text is more than display: the handshake branch searches it for SSL_ERROR_SYSCALL.
    const std::string message = errorText != nullptr && errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    const long osError = LongInfo(handle, CURLINFO_OS_ERRNO);
    const long tunnelStatus = LongInfo(handle, CURLINFO_HTTP_CONNECTCODE);

    // A tunnel status of 0 means no proxy answered a CONNECT. With 407 the failure is ProxyTunnel
    // whatever the code, because libcurl reports a refused tunnel under a general connection or
    // receive error; with 200 the later tests decide.
    if (code == CURLE_PROXY || (tunnelStatus != 0 && (tunnelStatus < 200 || tunnelStatus > 299))) {
        return HttpFailure(HttpFailureKind::ProxyTunnel, message);
    }
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY) {
        return HttpFailure(HttpFailureKind::NameResolution, message);
    }
    if (code == CURLE_COULDNT_CONNECT) {
        return HttpFailure(HttpFailureKind::Connection, message, SocketFailureOf(osError));
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        return HttpFailure(HttpFailureKind::TimedOut, message);
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        return HttpFailure(HttpFailureKind::Cancelled, message);
    }
    if (code == CURLE_FILESIZE_EXCEEDED) {
        return HttpFailure(HttpFailureKind::TooLarge, message);
    }
    if (RefusesPeer(code)) {
        return HttpFailure(HttpFailureKind::SecureConnection, message, SocketFailure::None, true, false);
    }
    if (FailsHandshake(code)) {
        // OpenSSL reports a connection that closed or failed under the handshake as SSL_ERROR_SYSCALL.
        const bool broken = code == CURLE_SSL_CONNECT_ERROR
            && (osError != 0 || message.find("SSL_ERROR_SYSCALL") != std::string::npos);
        // Only CURLE_SSL_CONNECT_ERROR can count as broken; an unusable cipher, for instance,
        // leaves both flags false.
        return HttpFailure(HttpFailureKind::SecureConnection, message, SocketFailure::None, false, broken);
    }
    if (BreaksTransfer(code)) {
        // A reset while TLS is still being set up can surface as a plain receive or send error.
        // The timings tell it apart from a break in mid-response, which stays Transfer.
        if ((code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) && BrokeDuringHandshake(handle)) {
            return HttpFailure(HttpFailureKind::SecureConnection, message, SocketFailure::None, false, true);
        }
        return HttpFailure(HttpFailureKind::Transfer, message);
    }
    return HttpFailure(HttpFailureKind::Other, message);
}

}
