// The buffer picker and pixel probe: every output buffer of the settings file, the
// shadow map and each bloom level, shown full window (the settings' buffers through
// the scene's own output copy, the others drawn into the same band) or as a grid of
// thumbnails; the probe reads the float values of the shown buffer under the cursor.
#pragma once

#include "BufferPreview.h"

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <vector>

class EmberValeScene;

namespace ev::studio {

class BufferInspector {
public:
    struct Buffer {
        std::string name;
        GLuint texture = 0;
        bool depth = false;
        bool sceneOutput = false; // one of the settings file's outputBuffer values
    };

    explicit BufferInspector(EmberValeScene& scene);
    ~BufferInspector();
    BufferInspector(const BufferInspector&) = delete;
    BufferInspector& operator=(const BufferInspector&) = delete;

    // The buffers as they are now (their textures change when the window is resized).
    std::vector<Buffer> buffers() const;
    // The picker's panel: the buffer shown, the thumbnail switch and the probe's reading.
    void drawPanel();
    // Renders the thumbnails (when the grid is open) and shows them in their window.
    void drawThumbnails();
    // Draws a picked buffer that the scene cannot show itself over its picture band.
    void overlay(int width, int height, int bar) const;
    // Reads the shown buffer under the cursor (window pixels from the top left);
    // nothing when the cursor is outside the picture band.
    void probe(double x, double y, int width, int height, int bar);
    // Forgets a picked extra buffer, so that the settings' outputBuffer shows again.
    void showSceneOutput() { extra.reset(); }

private:
    std::optional<Buffer> shown() const;
    void select(const Buffer& buffer);
    void renderThumbnail(size_t index, const Buffer& buffer);

    EmberValeScene& scene;
    BufferPreview preview;
    std::optional<std::string> extra; // a picked buffer outside the settings' list
    bool grid = false;
    std::vector<GLuint> thumbnails;
    GLuint thumbnailFramebuffer = 0;
    std::string probeText;
};

} // namespace ev::studio
