// ember_vale_studio: the demo in a normal window, to work on while it plays. Run from
// the repository root; see --help.
#include "Studio.h"
#include "StudioOptions.h"
#include "Version.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<ev::studio::StudioOptions> options =
        ev::studio::StudioOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "ember_vale_studio: %s\n\n%s", error.c_str(),
                     ev::studio::StudioOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(ev::studio::StudioOptions::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (options->version) {
        std::puts("ember_vale_studio " EV_VERSION);
        return EXIT_SUCCESS;
    }
    ev::studio::Studio studio(*options);
    if (!studio.start(error)) {
        std::fprintf(stderr, "ember_vale_studio: error: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    studio.run();
    return EXIT_SUCCESS;
}
