// The support report: a plain-text description of the installation for the support team, with
// network addresses and marking codes replaced before anyone sees it.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"
#include "core/json/JsonFwd.h"
#include "print/profiles/PrinterDescription.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// Lines end with "\r\n". Times come from the print clock (its instant and local offset), numbers
// in the current culture. Safe from any thread.
class SupportReport {
public:
    SupportReport() = delete;

    static constexpr std::int32_t ByteLimit = 4'194'304;
    // UTF-16 units of the redacted last fault that are kept, from its end.
    static constexpr std::size_t FaultTail = 4000;
    static constexpr int JournalEntries = 50;
    // Appended by Current when the journal could not be read.
    static constexpr std::string_view JournalNote = "Журнал печати: не удалось прочитать.\n";

    // The report of these inputs: the installed printers in the catalog's order, the stored profiles
    // by queue, the journal's entries oldest first (the last JournalEntries are shown) and the last
    // fault, if any.
    static std::string Build(const std::vector<Orvane::Print::PrinterDescription>& printers,
        const PrinterProfiles& profiles, const std::vector<Orvane::Core::Json>& journal,
        const std::optional<std::string>& lastFault);
    // The report of this installation: the profile's printer settings (unreadable ones count as
    // none), its journal (unreadable: none, and JournalNote after the report), the printer
    // catalog and the last fault. Other failures pass to the caller.
    static std::string Current();

    // Addresses with a scheme, IPv4, IPv6 and hardware addresses, host names and the server of a
    // network path each become "…"; an absent text becomes "?".
    static std::string NoAddress(const std::optional<std::string>& text);
    // The same without host names, so that dotted type and file names in fault texts survive.
    static std::string NoNetworkAddress(std::string_view text);
    // Every marking code (GTIN and serial, or any run holding a group separator) becomes "…".
    static std::string NoMarkingCode(std::string_view text);
    // The password of every Wi-Fi QR text ("WIFI:…;P:secret;…") becomes "…": label documents
    // keep them by design, nothing else may.
    static std::string NoWifiPassword(std::string_view text);
    // NoWifiPassword, NoAddress, then NoMarkingCode; an absent text becomes "?".
    static std::string Redacted(const std::optional<std::string>& text);

    // A journal time in local time "yyyy-MM-dd HH:mm:ss" (no zone: UTC); a text that is no date
    // unchanged; none: "?".
    static std::string LocalTime(const std::optional<std::string>& text);
    // What precedes the first colon; "?" without one.
    static std::string Scheme(std::string_view deviceUri);
    // The Russian words of a journal state and detail; other values unchanged; none: "?" and "".
    static std::string StateText(const std::optional<std::string>& state);
    static std::string DetailText(const std::optional<std::string>& detail);

    // Writes the text as UTF-8 without a byte-order mark by atomic replacement; "OUTPUT_LIMIT"
    // over ByteLimit bytes, before anything is touched.
    static void Save(const std::string& path, std::string_view text);
};

}
