// An HTTPS server on 127.0.0.1 in the place of a service the program talks to, with a certificate
// authority of its own made by OpenSSL for the run; the client under test trusts that authority
// through its options, never by turning verification off.
#pragma once

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class HttpsStandIn {
public:
    // Makes the authority and a server certificate for 127.0.0.1, localhost and the further host names
    // in a temporary folder; a client reaches a further name through its resolve list.
    explicit HttpsStandIn(const std::vector<std::string>& furtherNames = {});
    HttpsStandIn(const HttpsStandIn&) = delete;
    HttpsStandIn& operator=(const HttpsStandIn&) = delete;
    // Stops the server and removes the folder.
    ~HttpsStandIn();

    // Register the handlers here, before Start.
    httplib::Server& Routes();
    // Listens on a free port and serves on a thread of its own; returns once it accepts connections.
    void Start();

    int Port() const { return port_; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;
    // The authority's certificate (PEM): the file to trust.
    const std::string& AuthorityFile() const;
    // A PEM certificate of another authority, which does not vouch for this server.
    const std::string& StrangerAuthorityFile() const;

private:
    struct Material;
    std::unique_ptr<Material> material_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};
