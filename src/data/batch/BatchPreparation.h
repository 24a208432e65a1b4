// All the chosen rows of a batch, a step at a time: each step prepares up to 32 labels and reports
// progress, so that a caller on the UI thread can let its event loop run between steps.
#pragma once

#include "data/batch/BatchRequest.h"
#include "data/batch/BatchRules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Orvane::BatchPrint {

class BatchPreparation {
public:
    // Labels per step: one pause of the caller every 32 labels.
    static constexpr std::size_t StepLabels = 32;
    // The compact UTF-8 JSON of all the finished documents together, at most 64 MiB.
    static constexpr std::int64_t MaxDocumentBytes = 67'108'864;

    // Fails with std::invalid_argument whose message names the first missing one of
    // "request.Table", "sameContext", "encodeBarcode", "validateDocument", "barcodeErrors",
    // "nextId", "modifiedAt", "progress", in that order.
    BatchPreparation(BatchRequest request, std::stop_token stop, BatchCallbacks callbacks);

    // Prepares rows until StepLabels more labels are done, reports them through Progress and gives
    // none: the caller lets its loop run (and awaits its own after-chunk work) and steps again. After
    // the last row it gives the result; the last group of fewer than StepLabels is not reported.
    // The first failing row ends the run with InvalidDataError (a row's failure named by the row);
    // a stop asked for before a row ends it with std::system_error of operation_canceled.
    std::optional<BatchResult> Step();

private:
    void PrepareRow(std::int32_t row);
    std::string RowName(std::int32_t row) const;
    std::string SourceRow(std::int32_t row) const;

    BatchRequest request_;
    std::stop_token stop_;
    BatchCallbacks callbacks_;
    // Learnt at the first row, so that a template the rows cannot use fails as that row.
    std::optional<BatchRules::Plan> plan_;
    std::size_t next_ = 0;
    std::vector<BatchZiver> labels_;
    std::int64_t bytes_ = 0;
    std::int64_t total_ = 0;
    bool ended_ = false;
};

}
