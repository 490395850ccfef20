// A pass's inputs, compared frame to frame.
#include "demo/DrawInputs.h"

#include <algorithm>

namespace {
// Tells whether a pass must be drawn again by comparing its inputs with the copies kept from the
// last change. changeTo tests the model pointer, then the mesh placements and the three lists, and
// on a difference replaces every copy. Lists of different lengths compare unequal.
template <typename T> bool same(const std::vector<T>& kept, std::initializer_list<T> now) {
    return std::equal(kept.begin(), kept.end(), now.begin(), now.end());
}

bool samePlacements(const std::vector<glm::mat4>& kept, ev::graphics::Model* model) {
    if (!model) {
        return kept.empty();
    }
    std::vector<ev::graphics::Mesh>& meshes = model->getMeshes();
    return std::equal(meshes.begin(), meshes.end(), kept.begin(), kept.end(),
                      [](ev::graphics::Mesh& mesh, const glm::mat4& m) {
                          return mesh.getTransform()->getModelMatrix() == m;
                      });
}
} // namespace

bool DrawInputs::changeTo(ev::graphics::Model* drawnModel, std::initializer_list<glm::mat4> nowMatrices,
                          std::initializer_list<GLuint> nowNames, std::initializer_list<float> nowValues) {
    // drawn comes first, so after forget nothing old is compared. The caller must draw when it
    // gets true, because the same inputs give false next time.
    if (drawn && model == drawnModel && samePlacements(placements, drawnModel) &&
        same(matrices, nowMatrices) && same(names, nowNames) && same(values, nowValues)) {
        return false;
    }
    drawn = true;
    model = drawnModel;
    placements.clear();
    if (drawnModel) {
        for (ev::graphics::Mesh& mesh : drawnModel->getMeshes()) {
            placements.push_back(mesh.getTransform()->getModelMatrix());
        }
    }
    matrices.assign(nowMatrices);
    names.assign(nowNames);
    values.assign(nowValues);
    return true;
}
