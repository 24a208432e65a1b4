// table_read's download command: a shared sheet's CSV export fetched as the program fetches it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TableReadSheets {

// The export's bytes. `standIn` ("PORT:AUTHORITY.pem") sends the download to a stand-in on
// 127.0.0.1 under the document host "localhost", trusting that authority; without it the service's own.
std::vector<unsigned char> Fetch(const std::string& link, const std::optional<std::string>& standIn);

}
