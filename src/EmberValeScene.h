// The demo scene: a deferred renderer flying past a row of area lights.
#pragma once

#include "app/LayerBase.h"
#include "app/Window.h"

#include <memory>

class EmberValeScene : public ev::app::LayerBase {
public:
    void onAttach(std::shared_ptr<ev::app::Window> window) override;
    void onKey(int key, int scancode, int action, int mods) override;

private:
    std::shared_ptr<ev::app::Window> window;
};
