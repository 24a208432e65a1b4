// A file export of a label or of one of its barcodes: the document to render, and the file
// written so that its numbers are reserved exactly when it is about to exist, returned when it
// does not come to exist, and settled when it does.
#pragma once

#include "appcore/fileexport/ExportNumbering.h"
#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"
#include "documents/paths/Paths.h"
#include "documents/publication/PublicationException.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class TextShaper;

class ZiverFileExport {
public:
    ZiverFileExport() = delete;

    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    // The path the user chose, or none when the choice was cancelled.
    using PathPicker = std::function<std::optional<Paths::Selection>()>;
    // The complete bytes of the file.
    using ByteProducer = std::function<std::vector<unsigned char>()>;

    // 64 MiB: the largest file an export writes.
    static constexpr std::int32_t ByteLimit = 67'108'864;

    // The document to render: with a selected barcode id, a document of that barcode alone (see
    // BarcodeDocument); otherwise the whole label without its hidden objects. Counters and codes
    // are applied by the numbering. A whole label that takes no numbers is returned itself.
    // InvalidDataError "Выберите один штрихкод" when the id names no barcode element, and "Скрытый
    // штрихкод нельзя экспортировать. Включите видимость слоя." when the barcode is hidden.
    static DocumentPtr Prepare(const DocumentPtr& document, const std::optional<std::string>& selectedId,
        ExportNumbering& numbering, TextShaper* shaper);

    // A new document holding only the barcode, sized to its frame and quiet zone, on the label's
    // visible fill colour; `value` replaces the barcode's value when given. Fails as encoding fails.
    static Orvane::Core::Json BarcodeDocument(const Orvane::Core::Json& barcode, const Orvane::Core::Json& document,
        TextShaper* shaper, const std::optional<std::string>& value = std::nullopt);

    // NotPublished without producing bytes when no path was chosen; otherwise WritePrepared.
    // The windows run the picker's dialog inside it.
    static PublicationState Write(ExportNumbering& numbering, const PathPicker& pickPath, const ByteProducer& produceBytes,
        const std::optional<std::string>& outputKind = std::nullopt);
    // Checks the chosen path again before anything is reserved, then publishes under the
    // numbering's export lock.
    static PublicationState WritePrepared(ExportNumbering& numbering, const Paths::Selection& selection,
        std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind = std::nullopt);
    // Replaces the target whole with the bytes, reserving the numbers while the file is staged
    // (codes) or just before it replaces the target (counters only). A failure returns the
    // reservation and propagates, except an uncertain replacement after it, which keeps it.
    // Published or Uncertain, as FinishAccounting gives.
    static PublicationState Publish(ExportNumbering& numbering, const std::string& target,
        std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind = std::nullopt);
    // Settles the export: Published, or Uncertain when the stores refused or failed (the
    // reservation then stays open, and this may be called again).
    static PublicationState FinishAccounting(ExportNumbering& numbering);
};

}
