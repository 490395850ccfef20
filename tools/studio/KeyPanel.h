// The camera keys' panel: which file is edited (or why none is), the tracks `K` adds keys
// to, and the selected key's time, value and easing, editable, with remove, undo, redo and
// save beside them.
#pragma once

#include <functional>

namespace ev::studio {

class PathEditor;

class KeyPanel {
public:
    // `addAtPlayHead` does what `K` does.
    KeyPanel(PathEditor& editor, std::function<void()> addAtPlayHead);
    // Above the timeline strip, whose top is at `stripTop`.
    void draw(float stripTop);

private:
    void drawSelected();
    void drawButtons();

    PathEditor& editor;
    std::function<void()> addAtPlayHead;
};

} // namespace ev::studio
