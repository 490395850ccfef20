// Entry point of the Ember Vale demo.
#include "demo/EmberVale.h"

#include <cstdlib>

int main() {
    EmberVale app("Ember Vale", 1920, 1080);
    if (!app.hasContext()) {
        return EXIT_FAILURE; // the reason has been logged; there is nothing to draw with
    }
    app.onStart();
    app.run();
    return 0;
}
