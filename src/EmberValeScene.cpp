// The demo scene: a deferred renderer flying past a row of area lights.
#include "EmberValeScene.h"

void EmberValeScene::onAttach(std::shared_ptr<ev::app::Window> w) {
    if (attached) {
        return;
    }
    window = std::move(w);
    attached = true;
}
