// A word-wrapped rich-text label that remembers its height at each width until its text or font
// changes: QLabel lays its whole text document out again on every height question, and a layout
// pass over a panel asks many times.
#pragma once

#include <QLabel>
#include <QString>

#include <map>

namespace Tamsel {

class WrappedParagraph final : public QLabel {
public:
    explicit WrappedParagraph(QWidget* parent = nullptr);

    // Rich text; the same text again changes nothing. The text is set here only: QLabel's setText
    // would leave the kept heights of the old one.
    void SetHtml(const QString& html);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // A panel is laid out at a few widths; past this many, every kept height is forgotten.
    static constexpr std::size_t KeptWidths = 8;

    mutable std::map<int, int> heights_;
};

}
