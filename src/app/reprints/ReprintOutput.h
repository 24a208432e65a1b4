// Printing chosen labels of the reprint journal again, exactly as they first printed: on a label
// printer, or through the system print dialog, then a line in the store's journal. Takes no counter
// number and no marking code and changes no code's state.
#pragma once

#include "appcore/reprints/ReprintHistory.h"
#include "appcore/reprints/ReprintZiver.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/printersettings/PrinterSettingsStore.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class HonestCodeStore;
class PrintEntry;
class ReprintDocs;
class TextShaper;
class UiContext;

// The queue that means the system print dialog.
inline constexpr const char* SystemQueue = "system";

// UI thread only; what it is given outlives it.
class ReprintOutput {
public:
    struct Services {
        const HonestCodeStore& Codes;
        const ReprintDocs& Documents;
        PrintEntry& Entry;
        PrinterSettingsStore Settings;
        std::shared_ptr<const PrinterCatalogView> Catalog;
        std::shared_ptr<TextShaper> Shaper;
    };

    ReprintOutput(UiContext& context, Services services);

    // A stored code's key and serial by the marking-code rules; none for a text that is no code.
    static std::optional<ReprintHistory::ReadCode> ReadCode(std::string_view text);

    // The labels of the journal job at the chosen positions (ascending) on the queue; nothing when
    // a label left the journal or its document is gone.
    QCoro::Task<> PrintChosen(QWidget* owner, std::string jobId, std::vector<std::int32_t> positions, std::string queue,
        std::string printerName);

private:
    UiContext& context_;
    Services services_;
};

}
