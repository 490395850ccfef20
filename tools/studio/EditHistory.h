// Undo and redo as whole states: before an edit its owner records the state it had, and
// undo and redo swap the current state with the recorded ones. The camera path's keys are
// a few dozen small records, so a copy per edit costs nothing worth a command scheme.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ev::studio {

template <typename State> class EditHistory {
public:
    explicit EditHistory(size_t limit = 1000) : limit(limit) {}

    // `before` is the state the edit about to be made (or just made) started from. A new
    // edit forgets what could be redone.
    void record(State before) {
        undone.clear();
        done.push_back(std::move(before));
        if (done.size() > limit) {
            done.erase(done.begin());
        }
    }

    // Puts the state before the last edit into `current`; false (and `current` as it was)
    // when there is nothing to undo.
    bool undo(State& current) { return swapWith(done, undone, current); }
    // Puts back the state the last undo left; false when there is nothing to redo.
    bool redo(State& current) { return swapWith(undone, done, current); }

    bool canUndo() const { return !done.empty(); }
    bool canRedo() const { return !undone.empty(); }
    size_t undoCount() const { return done.size(); }

private:
    static bool swapWith(std::vector<State>& from, std::vector<State>& to, State& current) {
        if (from.empty()) {
            return false;
        }
        to.push_back(std::move(current));
        current = std::move(from.back());
        from.pop_back();
        return true;
    }

    size_t limit;
    std::vector<State> done;
    std::vector<State> undone;
};

} // namespace ev::studio
