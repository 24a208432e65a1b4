// The blocks of the left side bar: the integrations block, the variables block and the layers block
// in one vertical container, their collapsible and draggable headers, which of their contents show,
// the gaps between them, and their order as kept in the window's layout ("leftOrder").
#pragma once

#include "core/json/Json.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UButton;
class UiContext;

// UI thread only; the context outlives it.
class DataBlocks {
public:
    static constexpr const char* IntegrationsKey = "left.integrations";
    static constexpr const char* VariablesKey = "left.variables";
    static constexpr const char* LayersKey = "left.layers";
    // The gap above a header under an open block with contents.
    static constexpr int OpenBlockGap = 10;

    struct Panel {
        // A header was dragged to a new place: the order is to be kept.
        std::function<void(std::vector<std::string> order)> KeepOrder;
    };

    DataBlocks(UiContext& context, Panel panel);

    // The container of the three blocks (its layout a vertical box) and the two blocks of the data
    // panel in it; the third block is whatever else the container holds.
    void Attach(QWidget& container, QWidget& integrations, QWidget& variables);

    bool IntegrationsExpanded() const noexcept { return integrationsExpanded_; }
    bool VariablesExpanded() const noexcept { return variablesExpanded_; }
    void SetIntegrationsExpanded(bool expanded) { integrationsExpanded_ = expanded; }
    void SetVariablesExpanded(bool expanded) { variablesExpanded_ = expanded; }

    // A block's header: the disclosure button (also the handle that drags the block) on its styled
    // backing, the trailing control laid over its right end. A click that does not end a drag runs
    // the toggle, then ApplyDataBlocks.
    QWidget* BlockHeader(const std::string& idPrefix, const QString& title, bool expanded,
        std::function<void()> toggle, QWidget* trailing, QWidget& block);
    // The headers as last built; ApplyDataBlocks lays them out.
    void SetIntegrationsHeader(QWidget* header) { integrationsHeader_ = header; }
    void SetVariablesHeader(QWidget* header) { variablesHeader_ = header; }
    // Another block's header button made the handle that drags it among the blocks.
    void DragBy(UButton& handle, QWidget& block);

    std::string LeftBlockKey(const QWidget& block) const;
    // The keys of the container's blocks in order; empty before the container exists.
    std::vector<std::string> LeftBlockOrder() const;
    // Puts the blocks in the stored order when it names each block exactly once; anything else
    // leaves the order as it is.
    void RestoreLeftBlocks(const Orvane::Core::Json& node);
    // Each block's contents shown exactly when it is open, the headers' chevrons, and the gaps.
    void ApplyDataBlocks();

    // The container's blocks in layout order.
    std::vector<QWidget*> Blocks() const;

private:
    // The block's layout items other than its header; none when it has no layout.
    static std::vector<QWidget*> Contents(const QWidget& block, const QWidget* header);
    void ApplyBlock(QWidget& block, QWidget* header, bool expanded);
    bool OpenWithContents(const QWidget& block) const;
    void Dropped();

    UiContext& context_;
    Panel panel_;
    QPointer<QWidget> container_;
    QPointer<QWidget> integrations_;
    QPointer<QWidget> variables_;
    QPointer<QWidget> integrationsHeader_;
    QPointer<QWidget> variablesHeader_;
    bool integrationsExpanded_ = true;
    bool variablesExpanded_ = true;
};

}
