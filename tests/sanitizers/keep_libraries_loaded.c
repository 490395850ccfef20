/* Preloaded into every program of `make test-sanitize`: dlclose does nothing.
 *
 * glfwTerminate unloads Mesa's driver (swrast_dri.so) before the leak check runs at exit,
 * and memory that only the driver's own globals still point to then looks leaked, from an
 * "<unknown module>" that no suppression can name. With the driver left mapped the check
 * sees those pointers and reports only what is really lost. Built without sanitizers, as
 * it is also preloaded into the tools the tests start (Xvfb, ffmpeg). */
int dlclose(void *handle) {
    (void)handle;
    return 0;
}
