// Triangle collection with planar world-unit texture coordinates and a few
// closed primitives (boxes, general hexahedra, cylinders, tubes, spheres).
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

// Builds up one mesh by appending vertices and index triples to the shared `mesh`, with no merging
// or removal of what is already there. The shape methods end in `vertex` and `triangle`, either
// directly or through helpers such as `quad` and `polygon`, and a vertex has to be added before a
// triangle can name its index. Front faces wind counter-clockwise as seen from the side their
// normal points to. Flat faces take their texture coordinates from `planarUv`, so surfaces in the
// same plane continue each other's texture, while curved sides compute their own. Curved shapes
// repeat their first column at the seam, at the same position but with a different u.
constexpr float kTwoPi = 6.28318530718f;

// Expects a unit vector. The helper axis switches once `t` comes near vertical, because a cross
// product with a parallel axis would be zero and could not be normalised. For t = (0, 1, 0) the
// helper is x and the result is (0, 0, 1).
glm::vec3 anyPerpendicular(const glm::vec3& t) {
    glm::vec3 helper = std::fabs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(helper, t));
}

} // namespace

// `tileSize` is the world length covered by one texture repeat. It is used as a divisor
// throughout, so it must not be zero.
MeshBuilder::MeshBuilder(std::string name, unsigned material, float tileSize) : tile(tileSize) {
    mesh.name = std::move(name);
    mesh.material = material;
}

// Equal positions are stored again on each call, which lets faces that meet at an edge keep their
// own normals and texture coordinates. The returned index stays valid because vertices are only
// appended.
uint32_t MeshBuilder::vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    mesh.vertices.push_back({position, normal, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Projects the point onto two axes lying in the face. The 0.7 split keeps `hint` well away from
// parallel to `n`, so the projected `up` never shrinks to zero for a unit normal. For a floor with
// n = (0, 1, 0), up is -z and right is +x, so the point (3, 0, 4) with tile 2 gets uv (1.5, -2).
glm::vec2 MeshBuilder::planarUv(const glm::vec3& p, const glm::vec3& n) const {
    // Image up follows world up on walls, -z on floors; right = up x n keeps
    // (right, up, n) right-handed so normal maps are never mirrored.
    glm::vec3 hint = std::fabs(n.y) > 0.7f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    glm::vec3 up = glm::normalize(hint - n * glm::dot(n, hint));
    glm::vec3 right = glm::normalize(glm::cross(up, n));
    return glm::vec2(glm::dot(p, right), glm::dot(p, up)) / tile;
}

void MeshBuilder::flatTriangle(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) {
    glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    // The order in which the three `vertex` arguments run is unspecified, so the vertices may be
    // stored in another order, but the indices still reach `triangle` as p0, p1, p2.
    triangle(vertex(p0, n, planarUv(p0, n)), vertex(p1, n, planarUv(p1, n)), vertex(p2, n, planarUv(p2, n)));
}

void MeshBuilder::quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
    // The cross product of the diagonals gives one averaged normal even if the four corners are
    // not quite in a plane, and still works when two neighbouring corners coincide.
    glm::vec3 n = glm::normalize(glm::cross(p2 - p0, p3 - p1));
    uint32_t a = vertex(p0, n, planarUv(p0, n));
    uint32_t b = vertex(p1, n, planarUv(p1, n));
    uint32_t c = vertex(p2, n, planarUv(p2, n));
    uint32_t d = vertex(p3, n, planarUv(p3, n));
    triangle(a, b, c);
    triangle(a, c, d);
}

// Corners 0 to 3 go round the bottom and 4 to 7 sit above them in the same order. Each face is
// listed so that its winding points outwards, so a mirrored corner order would turn the whole
// solid inside out.
void MeshBuilder::hexahedron(const std::array<glm::vec3, 8>& c) {
    quad(c[0], c[1], c[2], c[3]); // bottom
    quad(c[4], c[7], c[6], c[5]); // top
    quad(c[0], c[4], c[5], c[1]); // front (z0)
    quad(c[2], c[6], c[7], c[3]); // back (z1)
    quad(c[3], c[7], c[4], c[0]); // left (x0)
    quad(c[1], c[5], c[6], c[2]); // right (x1)
}

// `lo` must be below `hi` on each axis. Swapping a single axis mirrors the corners and makes the
// faces point inwards.
void MeshBuilder::box(const glm::vec3& lo, const glm::vec3& hi) {
    hexahedron({glm::vec3(lo.x, lo.y, lo.z), glm::vec3(hi.x, lo.y, lo.z), glm::vec3(hi.x, lo.y, hi.z),
                glm::vec3(lo.x, lo.y, hi.z), glm::vec3(lo.x, hi.y, lo.z), glm::vec3(hi.x, hi.y, lo.z),
                glm::vec3(hi.x, hi.y, hi.z), glm::vec3(lo.x, hi.y, hi.z)});
}

// The ring must run counter-clockwise as seen from the tip of `offset`, and be convex because the
// caps are fans. Each side's normal then follows edge x offset, which points outwards. Fewer than
// three corners add nothing.
void MeshBuilder::prism(const std::vector<glm::vec3>& ring, const glm::vec3& offset) {
    const size_t n = ring.size();
    if (n < 3) {
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        const glm::vec3 &a = ring[k], &b = ring[(k + 1) % n];
        quad(a, b, b + offset, a + offset);
    }
    // The ring is reversed for the near cap because that cap is seen from the opposite side.
    std::vector<glm::vec3> bottom(ring.rbegin(), ring.rend()), top;
    for (const glm::vec3& p : ring) {
        top.push_back(p + offset);
    }
    polygon(bottom, -offset);
    polygon(top, offset);
}

// `facing` may have any length but zero. It sets only the normal; the winding comes from the
// corner order, so the two must agree.
void MeshBuilder::polygon(const std::vector<glm::vec3>& corners, const glm::vec3& facing) {
    // A fan from the first corner, with the normal of the whole polygon.
    const glm::vec3 n0 = glm::normalize(facing);
    std::vector<uint32_t> ids;
    for (const glm::vec3& p : corners) {
        ids.push_back(vertex(p, n0, planarUv(p, n0)));
    }
    for (size_t k = 1; k + 1 < ids.size(); ++k) {
        triangle(ids[0], ids[k], ids[k + 1]);
    }
}

// Joins consecutive rings with quads between corners of equal index, then closes both ends. All
// sections need as many corners as the first, and corner k must correspond from ring to ring. The
// rings may turn either way, since `face` corrects the winding.
void MeshBuilder::loft(const std::vector<std::vector<glm::vec3>>& sections) {
    if (sections.size() < 2 || sections.front().size() < 3) {
        return;
    }
    auto centre = [](const std::vector<glm::vec3>& ring) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : ring) {
            sum += p;
        }
        return sum / static_cast<float>(ring.size());
    };
    // A convex face, fanned from its first corner, wound so that it faces `outward`.
    auto face = [&](std::vector<glm::vec3> corners, const glm::vec3& outward) {
        const glm::vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        // The length is twice the area of the triangle formed by the first three corners. Near
        // zero there is no usable direction to normalise.
        if (glm::length(n) < 1e-6f) {
            return; // degenerate: nothing to see
        }
        if (glm::dot(n, outward) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
        }
        // `n` was taken before the corners were reversed, so the same test is repeated here to
        // flip the normal along with the winding.
        const glm::vec3 unit = glm::normalize(glm::dot(n, outward) < 0.0f ? -n : n);
        std::vector<uint32_t> ids;
        for (const glm::vec3& p : corners) {
            ids.push_back(vertex(p, unit, planarUv(p, unit)));
        }
        for (size_t k = 1; k + 1 < ids.size(); ++k) {
            triangle(ids[0], ids[k], ids[k + 1]);
        }
    };
    const size_t n = sections.front().size();
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const std::vector<glm::vec3>&a = sections[i], &b = sections[i + 1];
        // Outward is judged from the midpoint between the two ring centres, so each segment should
        // be roughly convex around that point.
        const glm::vec3 middle = 0.5f * (centre(a) + centre(b));
        for (size_t k = 0; k < n; ++k) {
            const size_t next = (k + 1) % n;
            const glm::vec3 mid = 0.25f * (a[k] + a[next] + b[k] + b[next]);
            face({a[k], a[next], b[next], b[k]}, mid - middle);
        }
    }
    // Each end faces away from its neighbouring section, so the two section centres must differ.
    face(sections.front(), centre(sections.front()) - centre(sections[1]));
    face(sections.back(), centre(sections.back()) - centre(sections[sections.size() - 2]));
}

// `h` holds half sizes in x and z. The chamfer must lie strictly between zero and both of them, or
// neighbouring ring corners coincide and a side loses its normal. With c = (0, 0), h = (2, 1) and
// chamfer 0.5 the ring starts (-2, -0.5), (-2, 0.5), (-1.5, 1) in x and z. `y1` must exceed `y0`
// to match the winding.
void MeshBuilder::chamferedBox(const glm::vec2& c, const glm::vec2& h, float chamfer, float y0, float y1) {
    // Counter-clockwise seen from above: from (x0, z0) towards +z first.
    const float x0 = c.x - h.x, x1 = c.x + h.x, z0 = c.y - h.y, z1 = c.y + h.y, e = chamfer;
    const std::vector<glm::vec3> ring = {{x0, y0, z0 + e}, {x0, y0, z1 - e}, {x0 + e, y0, z1},
                                         {x1 - e, y0, z1}, {x1, y0, z1 - e}, {x1, y0, z0 + e},
                                         {x1 - e, y0, z0}, {x0 + e, y0, z0}};
    prism(ring, {0.0f, y1 - y0, 0.0f});
}

// Makes a sphere to be seen from within, with normals pointing at the centre. It needs at least
// two rings, as a single one gives no triangles.
void MeshBuilder::innerSphere(const glm::vec3& centre, float radius, int rings, int sides) {
    std::vector<std::vector<uint32_t>> grid;
    for (int j = 0; j <= rings; ++j) {
        float elevation = 3.14159265f * (0.5f - static_cast<float>(j) / static_cast<float>(rings));
        std::vector<uint32_t> row;
        for (int k = 0; k <= sides; ++k) {
            float t = kTwoPi * static_cast<float>(k % sides) / static_cast<float>(sides);
            glm::vec3 d(std::cos(elevation) * std::cos(t), std::sin(elevation),
                        -std::cos(elevation) * std::sin(t));
            // v is 0 at the horizon and 0.5 at both poles, so the lower half mirrors the upper.
            // With 4 rings, j = 1 and j = 3 are both 45 degrees from the horizon and both get v =
            // 0.25.
            glm::vec2 uv(static_cast<float>(k) / static_cast<float>(sides),
                         std::fabs(elevation) / 3.14159265f);
            row.push_back(vertex(centre + radius * d, -d, uv));
        }
        grid.push_back(row);
    }
    // Wound clockwise seen from outside, so the faces turn to the inside.
    for (int j = 0; j < rings; ++j) {
        for (int k = 0; k < sides; ++k) {
            const uint32_t a = grid[j][k], b = grid[j][k + 1], c = grid[j + 1][k + 1], d = grid[j + 1][k];
            // In the last band c and d meet at the lower pole, and in the first a and b meet at
            // the upper one. The triangle that would collapse there is left out.
            if (j + 1 < rings) {
                triangle(d, b, c);
            }
            if (j > 0) {
                triangle(a, b, d);
            }
        }
    }
}

void MeshBuilder::cylinder(const glm::vec3& base, float radius, float height, int sides) {
    std::vector<uint32_t> bottom, top;
    for (int k = 0; k <= sides; ++k) {
        // The modulo gives the closing column exactly the position of the first, where cos and sin
        // of a rounded full turn could leave a hairline gap.
        float t = kTwoPi * static_cast<float>(k % sides) / static_cast<float>(sides);
        glm::vec3 d(std::cos(t), 0.0f, -std::sin(t));
        // u is the arc length in tiles and uses `k` without the modulo, so it keeps growing up to
        // the seam. With radius 1 and tile 2 it ends near 3.14.
        float u = radius * kTwoPi * static_cast<float>(k) / static_cast<float>(sides) / tile;
        bottom.push_back(vertex(base + radius * d, d, glm::vec2(u, base.y / tile)));
        top.push_back(
            vertex(base + radius * d + glm::vec3(0, height, 0), d, glm::vec2(u, (base.y + height) / tile)));
    }
    for (int k = 0; k < sides; ++k) {
        triangle(bottom[k], bottom[k + 1], top[k + 1]);
        triangle(bottom[k], top[k + 1], top[k]);
    }
    // Caps from the side's own rim points, so each cap edge meets its side edge
    // exactly; the angle turns counter-clockwise about +y.
    auto cap = [&](const std::vector<uint32_t>& ring, const glm::vec3& centre, const glm::vec3& n) {
        // The caps get vertices of their own because they need a flat normal, while the rim
        // vertices of the side carry radial ones.
        uint32_t mid = vertex(centre, n, planarUv(centre, n));
        std::vector<uint32_t> rim;
        for (uint32_t id : ring) {
            glm::vec3 p = mesh.vertices[id].position;
            rim.push_back(vertex(p, n, planarUv(p, n)));
        }
        for (int k = 0; k < sides; ++k) {
            if (n.y > 0.0f) {
                triangle(mid, rim[k], rim[k + 1]);
            } else {
                triangle(mid, rim[k + 1], rim[k]);
            }
        }
    };
    cap(top, base + glm::vec3(0, height, 0), glm::vec3(0, 1, 0));
    cap(bottom, base, glm::vec3(0, -1, 0));
}

namespace {

// The world axis (with sign) closest to n.
glm::vec3 dominantAxis(const glm::vec3& n) {
    glm::vec3 a = glm::abs(n);
    if (a.y >= a.x && a.y >= a.z) {
        return {0.0f, n.y < 0.0f ? -1.0f : 1.0f, 0.0f};
    }
    if (a.x >= a.z) {
        return {n.x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
    }
    return {0.0f, 0.0f, n.z < 0.0f ? -1.0f : 1.0f};
}

} // namespace

void MeshBuilder::axisProjectedTriangle(const std::array<glm::vec3, 3>& p,
                                        const std::array<glm::vec3, 3>& n) {
    // One axis serves the whole triangle, so the texture cannot tear inside it, while the passed
    // normals keep the shading smooth. The largest component of a unit normal is at least 0.577,
    // which limits the texture stretch to about 1.73.
    glm::vec3 axis = dominantAxis(glm::cross(p[1] - p[0], p[2] - p[0]));
    uint32_t id[3];
    for (int k = 0; k < 3; ++k) {
        // Vertices are not shared with neighbours, since an adjacent triangle may choose another
        // axis and need different coordinates at the same point.
        id[k] = vertex(p[k], n[k], planarUv(p[k], axis));
    }
    triangle(id[0], id[1], id[2]);
}

// Samples `height` on a regular grid and emits two upward-facing triangles per kept cell. Both
// cell counts must be at least 1, and `x1` and `z1` must exceed `x0` and `z0`, or the winding or
// the division fails.
void MeshBuilder::heightField(float x0, float z0, float x1, float z1, int cellsX, int cellsZ,
                              const std::function<float(float, float)>& height,
                              const std::function<bool(int, int)>& keep, Projection projection) {
    float dx = (x1 - x0) / static_cast<float>(cellsX);
    float dz = (z1 - z0) / static_cast<float>(cellsZ);
    struct Corner {
        glm::vec3 position, normal;
    };
    auto corner = [&](int i, int j) {
        float x = x0 + dx * static_cast<float>(i), z = z0 + dz * static_cast<float>(j);
        // Slopes are central differences over two cells, so `height` is also called one cell
        // outside the grid and must accept that. For height = 0.5 * x, hx is 0.5 and the normal is
        // about (-0.447, 0.894, 0).
        float hx = (height(x + dx, z) - height(x - dx, z)) / (2.0f * dx);
        float hz = (height(x, z + dz) - height(x, z - dz)) / (2.0f * dz);
        return Corner{glm::vec3(x, height(x, z), z), glm::normalize(glm::vec3(-hx, 1.0f, -hz))};
    };
    // A value of -1 marks a grid point without a vertex yet. Vertices are made on first use, so
    // points touched only by skipped cells add none.
    std::vector<int64_t> shared(static_cast<size_t>((cellsX + 1) * (cellsZ + 1)), -1);
    auto sharedVertex = [&](int i, int j) {
        int64_t& id = shared[static_cast<size_t>(j * (cellsX + 1) + i)];
        if (id < 0) {
            Corner c = corner(i, j);
            // Matches what `planarUv` gives for a level floor, so the texture runs on into flat
            // faces beside the field.
            id = vertex(c.position, c.normal, glm::vec2(c.position.x, -c.position.z) / tile);
        }
        return static_cast<uint32_t>(id);
    };
    for (int j = cellsZ - 1; j >= 0; --j) {
        for (int i = cellsX - 1; i >= 0; --i) {
            // An empty `keep` keeps every cell.
            if (keep && !keep(i, j)) {
                continue;
            }
            // The four corners go round the cell from (i, j), and both projections split it along
            // the diagonal from corner 0 to corner 2.
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            if (projection == Projection::TopDown) {
                uint32_t id[4];
                for (int n = 0; n < 4; ++n) {
                    id[n] = sharedVertex(ci[n], cj[n]);
                }
                triangle(id[0], id[3], id[2]);
                triangle(id[0], id[2], id[1]);
                continue;
            }
            Corner k[4];
            for (int n = 0; n < 4; ++n) {
                k[n] = corner(ci[n], cj[n]);
            }
            axisProjectedTriangle({k[0].position, k[3].position, k[2].position},
                                  {k[0].normal, k[3].normal, k[2].normal});
            axisProjectedTriangle({k[0].position, k[2].position, k[1].position},
                                  {k[0].normal, k[2].normal, k[1].normal});
        }
    }
}

// Sweeps a ring of vertices along the path and caps both ends. Consecutive points must differ and
// the path must not double straight back, as either would leave a zero vector to normalise.
void MeshBuilder::tube(const std::vector<glm::vec3>& path, float radius, int sides) {
    size_t n = path.size();
    if (n < 2) {
        return;
    }
    std::vector<glm::vec3> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 back = i > 0 ? path[i] - path[i - 1] : path[1] - path[0];
        glm::vec3 ahead = i + 1 < n ? path[i + 1] - path[i] : back;
        // Inner points take the direction halfway between both segments, each normalised first so
        // that a longer one does not dominate. A turn from +x to +z gives (0.707, 0, 0.707). End
        // points simply use their one segment.
        tangents[i] = glm::normalize(glm::normalize(back) + glm::normalize(ahead));
    }
    glm::vec3 normal = anyPerpendicular(tangents[0]);
    float along = 0.0f;
    std::vector<std::vector<uint32_t>> rings;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& t = tangents[i];
        // Carrying the previous normal over and removing its part along the new tangent keeps the
        // rings from twisting, so vertex k of one ring lines up with vertex k of the next.
        normal = glm::normalize(normal - t * glm::dot(normal, t)); // parallel transport
        glm::vec3 binormal = glm::cross(t, normal);
        if (i > 0) {
            along += glm::length(path[i] - path[i - 1]);
        }
        std::vector<uint32_t> ring;
        for (int k = 0; k <= sides; ++k) {
            float a = kTwoPi * static_cast<float>(k % sides) / static_cast<float>(sides);
            glm::vec3 d = std::cos(a) * normal + std::sin(a) * binormal;
            float u = static_cast<float>(k) / static_cast<float>(sides);
            // u runs from 0 to 1 around the tube whatever its radius, while v follows the distance
            // travelled in tiles.
            ring.push_back(vertex(path[i] + radius * d, d, glm::vec2(u, along / tile)));
        }
        rings.push_back(ring);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < sides; ++k) {
            triangle(rings[i][k], rings[i][k + 1], rings[i + 1][k + 1]);
            triangle(rings[i][k], rings[i + 1][k + 1], rings[i + 1][k]);
        }
    }
    // Caps from the very rim points of the end rings, so each cap edge meets its side
    // edge exactly. The angle turns counter-clockwise about the tangent.
    auto cap = [&](size_t ring, const glm::vec3& n, bool reversed) {
        uint32_t mid = vertex(path[ring], n, planarUv(path[ring], n));
        std::vector<uint32_t> rim;
        for (int k = 0; k <= sides; ++k) {
            glm::vec3 p = mesh.vertices[rings[ring][k]].position;
            rim.push_back(vertex(p, n, planarUv(p, n)));
        }
        for (int k = 0; k < sides; ++k) {
            if (reversed) {
                triangle(mid, rim[k + 1], rim[k]);
            } else {
                triangle(mid, rim[k], rim[k + 1]);
            }
        }
    };
    cap(0, -tangents.front(), true);
    cap(n - 1, tangents.back(), false);
}

// Needs at least two rings, because the skipped pole triangles would otherwise leave nothing.
void MeshBuilder::sphere(const glm::vec3& centre, float radius, int rings, int sides) {
    std::vector<std::vector<uint32_t>> grid;
    for (int j = 0; j <= rings; ++j) {
        float phi = 3.14159265f * static_cast<float>(j) / static_cast<float>(rings);
        std::vector<uint32_t> row;
        for (int k = 0; k <= sides; ++k) {
            float t = kTwoPi * static_cast<float>(k % sides) / static_cast<float>(sides);
            glm::vec3 d(std::sin(phi) * std::cos(t), std::cos(phi), -std::sin(phi) * std::sin(t));
            // Rounded pi does not give a sine of exactly zero, so the poles are set outright to
            // make all vertices of a pole row coincide. They stay separate vertices because each
            // has its own u.
            if (j == 0 || j == rings) {
                d = glm::vec3(0.0f, j == 0 ? 1.0f : -1.0f, 0.0f);
            }
            glm::vec2 uv(static_cast<float>(k) / static_cast<float>(sides),
                         1.0f - static_cast<float>(j) / static_cast<float>(rings));
            row.push_back(vertex(centre + radius * d, d, uv));
        }
        grid.push_back(row);
    }
    for (int j = 0; j < rings; ++j) {
        const auto& upper = grid[j];
        const auto& lower = grid[j + 1];
        for (int k = 0; k < sides; ++k) {
            // The bottom band has no lower edge and the top band no upper edge, so each gets one
            // triangle per side instead of two.
            if (j + 1 < rings) {
                triangle(lower[k], lower[k + 1], upper[k + 1]);
            }
            if (j > 0) {
                triangle(lower[k], upper[k + 1], upper[k]);
            }
        }
    }
}

} // namespace ev::assetgen
