// The program's Google Sheets client behind the sources' download interface.
#include "sources/SheetsDownload.h"

#include "appcore/googlesheets/GoogleSheets.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

#include <stop_token>
#include <utility>

namespace Tamsel {

bool SheetsDownload::IsLink(const std::string& text) const
{
    return GoogleSheets::IsLink(text);
}

QCoro::Task<std::vector<unsigned char>> SheetsDownload::Download(std::string link)
{
    // Nothing of this object is used after the wait: the window may close while a download runs.
    QFuture<std::vector<unsigned char>> downloading
        = OnWorker([link = std::move(link)](std::stop_token stop) { return GoogleSheets::Download(link, std::move(stop)); });
    co_return co_await downloading;
}

}
