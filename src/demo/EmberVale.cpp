// The demo application: hands the framework the Ember Vale scene.
#include "demo/EmberVale.h"

#include "demo/EmberValeScene.h"

void EmberVale::onStart() {
    scene = std::make_shared<EmberValeScene>();
    setActiveScene(scene);
}

// Lets go of the scene while the GL context still exists, so that its GPU
// objects are deleted by a live context instead of after termination.
void EmberVale::onShutdown() {
    scene.reset();
}
