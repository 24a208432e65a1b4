// All the chosen rows of a batch, a step at a time.
#include "data/batch/BatchPreparation.h"

#include "core/json/CompactTextSize.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Orvane::BatchPrint {

using Tamsel::InvalidDataError;

namespace {

// Turns the chosen rows of a request into finished labels in groups, handing control back to the
// caller in between. The constructor checks the table and the callbacks, Step takes the rows in
// request order, and PrepareRow builds one document, checks it, counts its size and appends the
// label. The next row, the labels and both sums live in the object between steps, so Step has to
// be called again until it gives a result or throws; after either, a further call throws.
template <class Callback> void RequireArgument(const Callback& callback, const char* name)
{
    if (!callback) {
        throw std::invalid_argument(name);
    }
}

}

BatchPreparation::BatchPreparation(BatchRequest request, std::stop_token stop, BatchCallbacks callbacks)
    : request_(std::move(request))
    , stop_(std::move(stop))
    , callbacks_(std::move(callbacks))
{
    // The checks read the members, because the parameters have already been moved from.
    if (!request_.Table) {
        throw std::invalid_argument("request.Table");
    }
    RequireArgument(callbacks_.SameContext, "sameContext");
    RequireArgument(callbacks_.EncodeBarcode, "encodeBarcode");
    RequireArgument(callbacks_.ValidateDocument, "validateDocument");
    RequireArgument(callbacks_.BarcodeErrors, "barcodeErrors");
    RequireArgument(callbacks_.NextId, "nextId");
    RequireArgument(callbacks_.ModifiedAt, "modifiedAt");
    RequireArgument(callbacks_.Progress, "progress");
}

std::optional<BatchResult> BatchPreparation::Step()
{
    if (ended_) {
        throw Tamsel::InvalidOperationError("The batch preparation has ended");
    }
    // Stays ended unless the step pauses normally: a failed run cannot be resumed.
    ended_ = true;
    const std::vector<std::int32_t>& rows = request_.Rows;
    while (next_ < rows.size()) {
        PrepareRow(rows[next_++]);
        // The pause comes at each full group even when no row is left. With exactly 64 rows the
        // second step still gives none, and a third, which prepares nothing, gives the result.
        if (labels_.size() % StepLabels == 0) {
            callbacks_.Progress(labels_.size(), rows.size());
            ended_ = false;
            return std::nullopt;
        }
    }
    return BatchResult {
        .Labels = std::move(labels_), .Purpose = request_.Purpose, .Total = total_, .Revision = request_.Revision};
}

void BatchPreparation::PrepareRow(std::int32_t row)
{
    if (stop_.stop_requested()) {
        throw std::system_error(std::make_error_code(std::errc::operation_canceled), "The batch was cancelled");
    }
    if (!callbacks_.SameContext()) {
        throw InvalidDataError("Параметры подготовки изменились; прежние источники сохранены");
    }
    // Checked before the try block: SourceRow, which the failure messages use, indexes without a
    // bounds check.
    if (row < 0 || static_cast<std::size_t>(row) >= request_.Table->Rows().size()) {
        throw std::out_of_range("request.Rows holds a row the table does not have");
    }
    Json document;
    try {
        if (!plan_) {
            plan_.emplace(request_);
        }
        document = plan_->Generate(row, callbacks_);
    } catch (const std::exception& failure) {
        throw InvalidDataError(RowName(row) + ": " + Tamsel::TamselError::PlainReason(failure));
    }
    const std::vector<std::string> problems = callbacks_.BarcodeErrors(document);
    if (!problems.empty()) {
        std::string joined = problems.front();
        for (std::size_t i = 1; i < problems.size(); ++i) {
            joined += "; " + problems[i];
        }
        throw InvalidDataError(RowName(row) + ": " + joined);
    }
    // Measured before the document is moved into its label. The sum runs over the whole batch, so
    // many small documents reach the limit just as one large one does.
    bytes_ += static_cast<std::int64_t>(Orvane::Core::CompactTextSize(document));
    if (bytes_ > MaxDocumentBytes) {
        throw InvalidDataError("Слишком много данных. Выберите меньше строк");
    }
    std::string name = request_.Name + " · " + SourceRow(row);
    // Kept outside the try block above, because a quantity failure already names its source row
    // and would otherwise be named twice.
    const std::int32_t quantity = BatchRules::Quantity(request_, row);
    labels_.push_back({.Document = std::make_shared<const Json>(std::move(document)),
        .Name = std::move(name),
        .Quantity = quantity});
    total_ += quantity;
}

std::string BatchPreparation::RowName(std::int32_t row) const
{
    if (request_.RowName) {
        if (std::optional<std::string> name = request_.RowName(row)) {
            return std::move(*name);
        }
    }
    return "Строка " + SourceRow(row);
}

std::string BatchPreparation::SourceRow(std::int32_t row) const
{
    return std::to_string(request_.Table->SourceRows()[static_cast<std::size_t>(row)]);
}

}
