// Values typed into the inspector and not applied yet, as the window's arrangement asks after them
// before it takes a drawer or the density away from under the user's typing.
#pragma once

namespace Tamsel {

class PendingInspectorInput {
public:
    virtual ~PendingInspectorInput() = default;

    virtual bool Pending() const = 0;
    // Every typed number reads as a finite number: only then may the values be applied.
    virtual bool Valid() const = 0;
    // Applies the typed values as one edit; fails as the edit does.
    virtual void Apply() = 0;
    // Drops the typed values and fills the inspector from the selection again.
    virtual void Discard() = 0;
};

}
