// The demo scene: a deferred renderer flying past a row of area lights.
#include "EmberValeScene.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

void EmberValeScene::onAttach(std::shared_ptr<ev::app::Window> w) {
    if (attached) {
        return;
    }
    window = std::move(w);
    attached = true;
}

void EmberValeScene::onKey(int key, int scancode, int action, int mods) {
    (void)scancode, (void)mods;
    if (action != GLFW_RELEASE) {
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        std::exit(0); // ends at once: the frame loop does not finish and writes no shutdown lines
    }
}
