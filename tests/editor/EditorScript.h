// Engine operations read from a JSON script, for the replay program and its test.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel {
class StageEditor;
}

namespace EditorTests {

// Runs the steps, in order, on the stage. Each step is an object with "op" and its arguments:
// "selectSet" (ids, primary), "choose" (id, additive, single), "selectAll", "addCentred" (kind),
// "property" (key, value, kind), "toggleText" (key), "duplicate", "delete", "group", "ungroup",
// "flag" (key, value), "stack" (toFront), "reorder" (dragged, before), "align" (mode),
// "distribute" (horizontal), "nudge" (dx, dy), "rotate" (angle, relative), "move" (dx, dy, as one
// drag), "rotateDrag" (angle, snap), "import" (path, x, y), "undo", "redo". An id may be "@last":
// the last element of the document. An unknown step fails with std::invalid_argument naming it.
void RunEditorScript(Tamsel::StageEditor& stage, const Orvane::Core::Json& steps);

}
