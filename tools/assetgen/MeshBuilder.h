// Collects triangles for one mesh of one material. Flat faces get planar texture
// coordinates in world units (one texture repeat per `tileSize` units, the image's
// up along world up, or along -z on horizontal faces), so every surface keeps
// the texture at the same scale.
#pragma once

#include "SceneData.h"

#include <array>
#include <functional>

namespace ev::assetgen {

class MeshBuilder {
public:
    MeshBuilder(std::string name, unsigned material, float tileSize);

    uint32_t vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);
    void triangle(uint32_t a, uint32_t b, uint32_t c);

    // Flat triangle, counter-clockwise seen from the side it faces.
    void flatTriangle(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    // Planar quad p0..p3, counter-clockwise seen from the side it faces.
    void quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
    // Six-sided solid; corners 0-3 are the "bottom" ring ordered like the box
    // corners (x0,z0) (x1,z0) (x1,z1) (x0,z1), 4-7 the "top" ring above them.
    void hexahedron(const std::array<glm::vec3, 8>& corners);
    void box(const glm::vec3& min, const glm::vec3& max);
    // Closed prism: the convex polygon `ring` (counter-clockwise seen from the side
    // `offset` points to) swept along `offset`.
    void prism(const std::vector<glm::vec3>& ring, const glm::vec3& offset);
    // Flat convex polygon, its corners counter-clockwise seen from the side `facing`
    // points to; one-sided, for surfaces that lie on another.
    void polygon(const std::vector<glm::vec3>& corners, const glm::vec3& facing);
    // Closed solid through a row of convex cross-sections with the same number of
    // corners, corresponding corners in the same order: a band of quads between each
    // pair of neighbours, capped by the first and the last section. Every face is
    // turned away from the solid's inside, whichever way the corners run.
    void loft(const std::vector<std::vector<glm::vec3>>& sections);
    // Upright prism of a rectangle with its vertical edges cut at 45 degrees by
    // `chamfer`, standing on y0 and reaching y1.
    void chamferedBox(const glm::vec2& centreXZ, const glm::vec2& halfSize, float chamfer, float y0,
                      float y1);
    // Closed solid facing inward: for a sky seen from inside. Texture u runs once
    // around (azimuth), v is the angle from the horizon over 180 degrees (0 at the
    // horizon, 0.5 at either pole), so a texture symmetric top to bottom fits the
    // importer's flipped v as well as the written one.
    void innerSphere(const glm::vec3& centre, float radius, int rings, int sides);
    // Upright cylinder standing on `base`, closed at both ends.
    void cylinder(const glm::vec3& base, float radius, float height, int sides);
    // How a height field gets its texture coordinates: straight down for gentle
    // ground (vertices shared between cells), or per triangle along the axis it
    // faces most, so that cliffs are not smeared (triangles keep their own vertices).
    enum class Projection { TopDown, PerFaceAxis };

    // Grid of quads over [x0,x1] x [z0,z1] with heights from `height`; smooth normals
    // from central differences; faces up. `keep` selects the cells that are emitted.
    // Cells come row by row from the (x1, z1) corner back to (x0, z0): nearest first for
    // a camera that looks towards -x and -z, so that the depth test rejects hidden ground early.
    void heightField(float x0, float z0, float x1, float z1, int cellsX, int cellsZ,
                     const std::function<float(float, float)>& height,
                     const std::function<bool(int, int)>& keep = nullptr,
                     Projection projection = Projection::TopDown);
    // Closed tube of circular section along a polyline (rotation-minimising frames),
    // with flat end caps; texture u runs around, v along the tube.
    void tube(const std::vector<glm::vec3>& path, float radius, int sides);
    void sphere(const glm::vec3& centre, float radius, int rings, int sides);

    size_t vertexCount() const { return mesh.vertices.size(); }
    GenMesh take() { return std::move(mesh); }

    // The planar texture coordinate of a point on a face with normal n.
    glm::vec2 planarUv(const glm::vec3& p, const glm::vec3& n) const;

private:
    // A triangle with its texture projected along the world axis it faces most.
    void axisProjectedTriangle(const std::array<glm::vec3, 3>& p, const std::array<glm::vec3, 3>& n);

    GenMesh mesh;
    float tile;
};

} // namespace ev::assetgen
