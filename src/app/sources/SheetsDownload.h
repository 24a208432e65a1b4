// The program's Google Sheets client as the label sources use it: the blocking download run on a
// worker.
#pragma once

#include "sources/SourceConnections.h"

namespace Tamsel {

class SheetsDownload final : public GoogleSheetsSource {
public:
    bool IsLink(const std::string& text) const override;
    QCoro::Task<std::vector<unsigned char>> Download(std::string link) override;
};

}
