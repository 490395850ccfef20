// The shadow map's inputs, compared frame to frame.
#include "demo/ShadowInputs.h"

#include <algorithm>

// Compares the inputs of the coming shadow draw with the remembered ones and, on a difference,
// stores the new ones at once. A caller that gets true must therefore really draw, or the next
// call reports no change for an outdated image.
bool ShadowInputs::changeTo(ev::graphics::Model& drawnModel, const glm::mat4& matrix, GLuint depthProgram,
                            GLuint shadowTarget) {
    std::vector<ev::graphics::Mesh>& meshes = drawnModel.getMeshes();
    // The sizes are compared first because std::equal reads one placement per mesh and would run
    // past a shorter vector.
    const bool samePlacements = placements.size() == meshes.size() &&
                                std::equal(meshes.begin(), meshes.end(), placements.begin(),
                                           [](ev::graphics::Mesh& mesh, const glm::mat4& m) {
                                               return mesh.getTransform()->getModelMatrix() == m;
                                           });
    const bool same = drawn && samePlacements && model == &drawnModel && lightSpace == matrix &&
                      program == depthProgram && target == shadowTarget;
    if (same) {
        return false;
    }
    drawn = true;
    model = &drawnModel;
    lightSpace = matrix;
    program = depthProgram;
    target = shadowTarget;
    placements.resize(meshes.size());
    std::transform(meshes.begin(), meshes.end(), placements.begin(),
                   [](ev::graphics::Mesh& mesh) { return mesh.getTransform()->getModelMatrix(); });
    return true;
}
