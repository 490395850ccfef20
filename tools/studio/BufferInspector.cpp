// Buffer picker, thumbnails and pixel probe.
#include "BufferInspector.h"

#include "demo/EmberValeScene.h"

#include <imgui.h>

#include <cstdio>

namespace ev::studio {

namespace {
// The same 16:9 shape as the 160 × 90 buttons in drawThumbnails, so the pictures are scaled down
// without distortion.
constexpr int kThumbWidth = 256;
constexpr int kThumbHeight = 144;

// Widens the GL name to pointer size before the cast, as ImGui hands the id through without
// looking into it.
ImTextureID imageOf(GLuint texture) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}
} // namespace

// Needs a current GL context. Only the framebuffer is made here; renderThumbnail adds the textures
// when the grid first needs them.
BufferInspector::BufferInspector(EmberValeScene& scene) : scene(scene) {
    glGenFramebuffers(1, &thumbnailFramebuffer);
}

// The GL context must still be current here.
BufferInspector::~BufferInspector() {
    glDeleteTextures(static_cast<GLsizei>(thumbnails.size()), thumbnails.data());
    glDeleteFramebuffers(1, &thumbnailFramebuffer);
}

// Two things depend on the order: drawThumbnails uses a buffer's position as its thumbnail slot,
// and shown falls back to the first entry, so the scene's outputs must come first.
std::vector<BufferInspector::Buffer> BufferInspector::buffers() const {
    std::vector<Buffer> list;
    for (const char* name : SceneSettings::kOutputBufferNames) {
        list.push_back({name, scene.outputTexture(name), false, true});
    }
    list.push_back({"shadow map", scene.getShadowMap().depthTexture(), true, false});
    const auto& mips = scene.getBloom()->getFramebuffer().mips();
    for (size_t i = 0; i < mips.size(); ++i) {
        list.push_back({"bloom " + std::to_string(i), mips[i].texture, false, false});
    }
    return list;
}

// A picked extra wins over the setting. It is looked up by name on each call, so a recreated
// texture is followed; if a bloom level no longer exists the result is empty, drawPanel shows "?"
// and overlay draws nothing.
std::optional<BufferInspector::Buffer> BufferInspector::shown() const {
    const std::string name = extra ? *extra : scene.getSettings().outputBuffer;
    for (const Buffer& buffer : buffers()) {
        if (buffer.name == name) {
            return buffer;
        }
    }
    return extra ? std::nullopt : std::optional<Buffer>(buffers().front()); // unknown names show "final"
}

// An extra leaves outputBuffer as it was, so showSceneOutput can return to it. A scene output must
// clear `extra`, which would otherwise still hide it in shown.
void BufferInspector::select(const Buffer& buffer) {
    if (buffer.sceneOutput) {
        scene.getSettings().outputBuffer = buffer.name;
        extra.reset();
    } else {
        extra = buffer.name;
    }
}

void BufferInspector::drawPanel() {
    const std::optional<Buffer> current = shown();
    if (ImGui::BeginCombo("buffer", current ? current->name.c_str() : "?")) {
        for (const Buffer& buffer : buffers()) {
            if (ImGui::Selectable(buffer.name.c_str(), current && current->name == buffer.name)) {
                select(buffer);
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Checkbox("thumbnails", &grid);
    ImGui::TextUnformatted(probeText.empty() ? "probe: point at the picture" : probeText.c_str());
}

// Textures are created up to `index` once and then reused for whatever buffer holds that place in
// the list. It leaves framebuffer 0 bound and the viewport at thumbnail size; drawThumbnails puts
// the viewport back after its loop.
void BufferInspector::renderThumbnail(size_t index, const Buffer& buffer) {
    while (thumbnails.size() <= index) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kThumbWidth, kThumbHeight);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        thumbnails.push_back(texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, thumbnailFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, thumbnails[index], 0);
    glViewport(0, 0, kThumbWidth, kThumbHeight);
    preview.draw(buffer.texture, buffer.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void BufferInspector::drawThumbnails() {
    if (!grid) {
        return;
    }
    const std::vector<Buffer> list = buffers();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (size_t i = 0; i < list.size(); ++i) {
        renderThumbnail(i, list[i]);
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    ImGui::SetNextWindowSize(ImVec2(560, 420), ImGuiCond_FirstUseEver);
    // The window's close button clears `grid`, which also unticks the box in drawPanel. ImGui
    // wants End called whatever Begin returned.
    if (ImGui::Begin("Buffers", &grid)) {
        for (size_t i = 0; i < list.size(); ++i) {
            ImGui::BeginGroup();
            ImGui::PushID(static_cast<int>(i));
            // The v coordinates are swapped because GL textures start at the bottom row while
            // ImGui draws from the top. The pushed index keeps the ids of the buttons apart.
            if (ImGui::ImageButton(imageOf(thumbnails[i]), ImVec2(160, 90), ImVec2(0, 1), ImVec2(1, 0))) {
                select(list[i]);
            }
            ImGui::PopID();
            ImGui::TextUnformatted(list[i].name.c_str());
            ImGui::EndGroup();
            // Three to a row: after i = 2 the remainder is 0, SameLine is skipped and the next
            // group starts a new row.
            if ((i + 1) % 3 != 0) {
                ImGui::SameLine();
            }
        }
    }
    ImGui::End();
}

void BufferInspector::overlay(int width, int height, int bar) const {
    const std::optional<Buffer> buffer = shown();
    if (!extra || !buffer || height - 2 * bar <= 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // `bar` is the strip left free below and above the picture: 1280 × 800 with a bar of 40 gives
    // a viewport of 1280 × 720 starting at y = 40.
    glViewport(0, bar, width, height - 2 * bar);
    preview.draw(buffer->texture, buffer->depth);
}

void BufferInspector::probe(double x, double y, int width, int height, int bar) {
    const std::optional<Buffer> buffer = shown();
    const double band = height - 2.0 * bar;
    const double u = x / width;
    // Turns the downward window y into an upward texture coordinate. With height 800 and bar 40
    // the band is 720: y = 400 gives 0.5, y = 760 gives 0, and y = 40 gives 1, which is already
    // outside.
    const double v = (height - y - bar) / band;
    // The upper limits are exclusive so that tx and ty stay below the texture's size. Returning
    // here keeps the last reading on the panel.
    if (!buffer || band <= 0 || u < 0 || u >= 1 || v < 0 || v >= 1) {
        return;
    }
    // Asks for the texture's own size, since a shadow map or bloom level need not match the
    // window.
    GLint w = 0, h = 0;
    glGetTextureLevelParameteriv(buffer->texture, 0, GL_TEXTURE_WIDTH, &w);
    glGetTextureLevelParameteriv(buffer->texture, 0, GL_TEXTURE_HEIGHT, &h);
    const int tx = static_cast<int>(u * w);
    const int ty = static_cast<int>(v * h);
    float value[4] = {0, 0, 0, 0};
    // A depth read fills only the first float; the other three print as 0.
    if (buffer->depth) {
        glGetTextureSubImage(buffer->texture, 0, tx, ty, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                             sizeof(float), value);
    } else {
        glGetTextureSubImage(buffer->texture, 0, tx, ty, 0, 1, 1, 1, GL_RGBA, GL_FLOAT, sizeof value, value);
    }
    char text[160];
    std::snprintf(text, sizeof text, "probe %s (%d, %d): %.4g %.4g %.4g %.4g", buffer->name.c_str(), tx, ty,
                  value[0], value[1], value[2], value[3]);
    probeText = text;
}

} // namespace ev::studio
