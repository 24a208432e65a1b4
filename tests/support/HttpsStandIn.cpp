// An HTTPS server on 127.0.0.1 with a certificate authority of its own, made for the run.
#include "support/HttpsStandIn.h"

#include "support/TempFolder.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Certificates valid from a day ago to a day ahead: clocks a little apart still agree.
constexpr long ValiditySeconds = 24L * 60 * 60;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
// Freeing a file BIO also closes its file, which writes out what is still buffered.
struct BioDeleter {
    void operator()(BIO* bio) const noexcept { BIO_free_all(bio); }
};

using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// Turns a failed OpenSSL step into an exception that names the step and adds the earliest error in
// this thread's OpenSSL queue. Call it right after the step, before other OpenSSL calls can add
// errors of their own.
void Require(bool done, const char* step)
{
    if (!done) {
        char reason[256];
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        throw std::runtime_error(std::string("test certificates: ") + step + " failed: " + reason);
    }
}

Key NewKey()
{
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Require(key != nullptr, "making a key");
    return key;
}

// Builds the extension from its configuration text. The context names both certificates because
// "hash" is worked out from the subject's public key and "keyid:always" from the issuer's key
// identifier, so both must be set before this runs.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "making an extension");
    // The certificate takes a copy, put after the extensions it already has. The original is
    // therefore freed here in either case, before Require can throw.
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    Require(added == 1, "adding an extension");
}

struct Issuer {
    X509* certificate; // nullptr: the certificate signs itself
    EVP_PKEY* key;
};

// A certificate for `subjectKey` named `commonName`, signed by the issuer, with the extensions in order.
Certificate NewCertificate(const char* commonName, EVP_PKEY* subjectKey, Issuer issuer,
    const std::vector<std::pair<int, const char*>>& extensions)
{
    Certificate certificate(X509_new());
    Require(certificate != nullptr, "making a certificate");
    Require(X509_set_version(certificate.get(), X509_VERSION_3) == 1, "setting the version");

    BIGNUM* serial = BN_new();
    // At most 63 random bits keep the number positive and within eight bytes. The value goes
    // straight into the certificate's own serial field, so the BIGNUM can be freed before the
    // result is checked.
    const bool serialMade = serial != nullptr && BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1
        && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate.get())) != nullptr;
    BN_free(serial);
    Require(serialMade, "setting the serial number");

    Require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -ValiditySeconds) != nullptr
            && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), ValiditySeconds) != nullptr,
        "setting the validity");

    X509_NAME* name = X509_get_subject_name(certificate.get());
    Require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1,
        "naming the subject");
    // A self-signed certificate is its own signer. Its subject name must be set by now, as it is
    // copied into the issuer name on the next line.
    X509* signer = issuer.certificate != nullptr ? issuer.certificate : certificate.get();
    Require(X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer)) == 1, "naming the issuer");
    Require(X509_set_pubkey(certificate.get(), subjectKey) == 1, "setting the public key");

    // The extensions come after the public key, which the key identifiers are made from, and
    // before the signature, which covers them.
    for (const auto& [nid, value] : extensions) {
        AddExtension(certificate.get(), signer, nid, value);
    }
    // X509_sign returns the signature's size, not 1, so any positive result is a success.
    Require(X509_sign(certificate.get(), issuer.key, EVP_sha256()) > 0, "signing");
    return certificate;
}

Certificate NewAuthority(const char* commonName, EVP_PKEY* key)
{
    // With no issuer certificate the new one signs itself with the key it certifies. The subject
    // key identifier is needed later: the server certificate's authority key identifier is taken
    // from it.
    return NewCertificate(commonName, key, Issuer{nullptr, key},
        {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"},
            {NID_subject_key_identifier, "hash"}});
}

std::unique_ptr<BIO, BioDeleter> OpenForWriting(const std::string& file)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(file.c_str(), "w"));
    Require(bio != nullptr, "opening a file");
    return bio;
}

std::string WriteCertificate(const TempFolder& folder, const char* name, X509* certificate)
{
    const std::string file = folder.Path(name);
    // The temporary BIO is freed at the end of this statement, so the file is closed before its
    // path is returned.
    Require(PEM_write_bio_X509(OpenForWriting(file).get(), certificate) == 1, "writing a certificate");
    return file;
}

std::string WriteKey(const TempFolder& folder, const char* name, EVP_PKEY* key)
{
    const std::string file = folder.Path(name);
    // With no cipher and no password the key is written unencrypted, so the server can load it
    // without a passphrase.
    Require(PEM_write_bio_PrivateKey(OpenForWriting(file).get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "writing a key");
    return file;
}

}

// Makes all the certificates in its constructor and keeps only the folder and the file paths; the
// OpenSSL objects are freed when the constructor ends. The folder is declared first, so it exists
// before any file is written into it.
struct HttpsStandIn::Material {
    TempFolder folder;
    std::string authorityFile;
    std::string strangerAuthorityFile;
    std::string certificateFile;
    std::string keyFile;

    explicit Material(const std::vector<std::string>& furtherNames)
    {
        const Key authorityKey = NewKey();
        const Certificate authority = NewAuthority("Test authority", authorityKey.get());
        authorityFile = WriteCertificate(folder, "authority.pem", authority.get());

        // The second authority signs nothing but itself, so a client that trusts only this file
        // must refuse the server.
        const Key strangerKey = NewKey();
        const Certificate stranger = NewAuthority("Stranger authority", strangerKey.get());
        strangerAuthorityFile = WriteCertificate(folder, "stranger.pem", stranger.get());

        // The address is an IP entry because clients match a numeric host against those and not
        // against DNS entries. A further name "shop.test" makes the list end in
        // ",DNS:localhost,DNS:shop.test".
        std::string names = "IP:127.0.0.1,DNS:localhost";
        for (const std::string& name : furtherNames) {
            names += ",DNS:" + name;
        }
        const Key serverKey = NewKey();
        const Certificate server = NewCertificate("localhost", serverKey.get(),
            Issuer{authority.get(), authorityKey.get()},
            {{NID_basic_constraints, "critical,CA:FALSE"}, {NID_key_usage, "critical,digitalSignature"},
                {NID_ext_key_usage, "serverAuth"}, {NID_subject_alt_name, names.c_str()},
                {NID_subject_key_identifier, "hash"}, {NID_authority_key_identifier, "keyid:always"}});
        certificateFile = WriteCertificate(folder, "server.pem", server.get());
        keyFile = WriteKey(folder, "server-key.pem", serverKey.get());
    }
};

// The material is declared before the server, so the PEM files are written by the time SSLServer
// loads them, and they outlive the server on destruction.
HttpsStandIn::HttpsStandIn(const std::vector<std::string>& furtherNames)
    : material_(std::make_unique<Material>(furtherNames)),
      server_(std::make_unique<httplib::SSLServer>(material_->certificateFile.c_str(), material_->keyFile.c_str()))
{
    if (!server_->is_valid()) {
        throw std::runtime_error("the HTTPS stand-in could not load its certificate");
    }
}

HttpsStandIn::~HttpsStandIn()
{
    // The thread runs inside server_, so it must end before the members are destroyed. If Start
    // never got as far as the thread, there is nothing to stop.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

httplib::Server& HttpsStandIn::Routes()
{
    return *server_;
}

void HttpsStandIn::Start()
{
    // Binding on the caller's thread makes the port known, and a failure to bind throwable, before
    // the serving thread exists.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the HTTPS stand-in found no free port");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The new thread needs a moment to enter its accept loop, so this polls every millisecond for
    // up to ten seconds.
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            throw std::runtime_error("the HTTPS stand-in did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Meaningful only after Start, as the port is 0 until then. The path brings its own leading slash.
std::string HttpsStandIn::Url(std::string_view path) const
{
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

const std::string& HttpsStandIn::AuthorityFile() const
{
    return material_->authorityFile;
}

const std::string& HttpsStandIn::StrangerAuthorityFile() const
{
    return material_->strangerAuthorityFile;
}
