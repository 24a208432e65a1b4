// table_read's download command: a shared sheet's CSV export fetched as the program fetches it.
#include "SheetDownload.h"

#include "appcore/googlesheets/GoogleSheets.h"

#include <stdexcept>

namespace TableReadSheets {

std::vector<unsigned char> Fetch(const std::string& link, const std::optional<std::string>& standIn)
{
    if (standIn) {
        // Only the first colon splits: "8443:ca.pem" gives port "8443" and authority "ca.pem", and
        // a later colon stays in the path.
        const std::size_t colon = standIn->find(':');
        if (colon == std::string::npos) {
            throw std::invalid_argument("--stand-in wants PORT:AUTHORITY.pem");
        }
        const std::string port = standIn->substr(0, colon);
        Tamsel::GoogleSheets::Configure({.DocumentHost = "localhost",
            .Port = std::stoi(port),
            .CertificateAuthorities = standIn->substr(colon + 1),
            .Resolve = {"localhost:" + port + ":127.0.0.1"}});
    }
    return Tamsel::GoogleSheets::Download(link);
}

}
