// The field tokens of a text edited on the label drawn as chips over the editor's text, the mark
// where a dragged field would go, and the caret and selection kept out of tokens.
#pragma once

#include "appcore/fields/InlineTokens.h"

#include <QPointer>

#include <functional>
#include <optional>

class QPainter;

namespace Tamsel {

class InlineTextEditor;
class UiContext;

// UI thread only; the context must outlive the layer. It draws through the editor's decoration
// hook and takes no input; the editor may go before it.
class InlineChipLayer {
public:
    // The names that make tokens fields now.
    using Names = std::function<FieldNameSet()>;

    InlineChipLayer(UiContext& context, InlineTextEditor& editor, Names names);
    ~InlineChipLayer();
    InlineChipLayer(const InlineChipLayer&) = delete;
    InlineChipLayer& operator=(const InlineChipLayer&) = delete;

    // The token ranges of the editor's text.
    std::vector<TokenRange> Ranges() const;
    // One snap of the caret and selection out of tokens, posted once however often it is asked
    // for; the snap's own changes ask for none.
    void QueueSnap();
    void Snap();
    // Where a drop would insert; none hides the mark.
    void SetInsertion(const std::optional<int>& index);

private:
    void Render(QPainter& painter) const;

    UiContext& context_;
    QPointer<InlineTextEditor> editor_;
    Names names_;
    bool snapQueued_ = false;
    bool snapping_ = false;
    // Ends the posted snap's use of the layer when the layer goes first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}
