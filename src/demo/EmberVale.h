// The demo application: hands the framework the Ember Vale scene.
#pragma once

#include "app/Application.h"

#include <memory>

class EmberValeScene;

class EmberVale : public ev::app::Application {
public:
    using Application::Application;

    void onStart() override;
    void onShutdown() override;

private:
    std::shared_ptr<EmberValeScene> scene;
};
