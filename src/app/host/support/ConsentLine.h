// The consent row the support windows place above their send buttons: a check box, its text and a
// link to the consent text on the vendor's site.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UButton;
class UiContext;

class ConsentLine {
public:
    ConsentLine() = delete;

    // The site's consent page for the anchor ("/legal/consent/#" + anchor); none without a site
    // address in the support setup.
    static std::optional<std::string> Page(const std::string& anchor);

    struct Parts {
        QWidget* Row = nullptr;
        UButton* CheckBox = nullptr;
    };
    // The row with the check box "<id>" (unselected), the text beside it, which toggles the box
    // while the box is enabled, and, when the site is known, the link "<id>.text" that opens the
    // consent page in the browser. The target is enabled exactly while the box is selected, so it
    // starts disabled. UI thread only.
    static Parts Create(UiContext& context, const std::string& id, const QString& text, const std::string& anchor,
        QWidget* target);
};

}
