// Material families built from periodic noise: wet concrete floor with puddles,
// cracks and saw-cut joints; formwork concrete panels with tie holes and rain
// streaks; painted dark steel plates with rivets, scratches and rust; wet
// stratified rock; muddy gravel ground; wet asphalt with lane markings; water;
// pale limestone ashlar; polished black marble; a tiled basin under shallow water;
// the night sky's glow and thin clouds, for an emissive dome.
#include "MaterialTextures.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace ev::assetgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// One point of a material. Colour is linear until it is written; roughness may stray outside 0..1,
// as synthesise clamps it. Height is in texels, because normalsFromHeight sets differences between
// neighbouring texels against a z of 1, so slopes matter and a constant offset changes nothing.
struct Texel {
    float r, g, b;
    float roughness;
    float height;
};

// Distance from t to the nearest multiple of 1/count, in texture units.
float gridDistance(float t, int count) {
    // With t 0.3 and count 4, f is 1.2, then 0.2, and the result is 0.2 / 4 = 0.05, the distance
    // to 0.25. floor, unlike a cast, also works for negative t.
    float f = t * static_cast<float>(count);
    f -= std::floor(f);
    return std::min(f, 1.0f - f) / static_cast<float>(count);
}

// A line mask: 1 up to halfWidth, then falling smoothly to 0 at halfWidth + soft. Widths given as
// multiples of px stay the same number of texels at any image size; plain numbers scale with the
// image.
float line(float distance, float halfWidth, float soft) {
    return 1.0f - smoothstep(halfWidth, halfWidth + soft, distance);
}

Texel grey(float c, float roughness, float height) {
    return {c, c, c, roughness, height};
}

// In each noise call the factor on u or v equals the period passed for that axis, so u 0 and u 1
// meet at the same noise value and the image tiles. Change both together and keep them whole.
// Constant offsets such as 3.7 pick another part of the field without breaking this.
Texel wetConcrete(const Noise& nz, float u, float v, float px) {
    float large = nz.fbm(u * 2, v * 2, 2, 2, 3);
    float mid = nz.fbm(u * 8, v * 8, 8, 8, 4);
    float grain = nz.fbm(u * 48, v * 48, 48, 48, 2);
    Noise::Cells agg = nz.cellular(u * 110, v * 110, 110, 110);
    // Grains are lighter, darker or neutral by cell id. The cast to int comes before the
    // subtraction because 0u - 1 would wrap to a huge value.
    float speck = agg.f1 < 0.22f ? static_cast<float>(static_cast<int>(agg.id % 3u) - 1) : 0.0f;
    float wu = u + 0.015f * nz.gradient(u * 6, v * 6, 6, 6);
    float wv = v + 0.015f * nz.gradient(u * 6 + 17.3f, v * 6 + 5.1f, 6, 6);
    Noise::Cells cr = nz.cellular(wu * 5, wv * 5, 5, 5);
    float crackMask = smoothstep(0.05f, 0.35f, nz.fbm(u * 3 + 3.7f, v * 3 + 1.3f, 3, 3, 3));
    // f2 - f1 shrinks to 0 on the border between two cells, so cracks follow the cell edges; the
    // mask wipes out stretches of that network.
    float crack = line(cr.f2 - cr.f1, 0.008f, 0.02f) * crackMask;
    float joint =
        line(std::min(gridDistance(u + 0.25f, 2), gridDistance(v + 0.25f, 2)), 1.2f * px, 1.5f * px);
    float p = nz.fbm(u * 3 + 11.1f, v * 3 + 7.7f, 3, 3, 5) + 0.3f * large;
    // One field drives both stages of wetness: damp reaches 1 at 0.1, exactly where puddle begins,
    // so standing water lies within fully damp concrete.
    float puddle = smoothstep(0.1f, 0.17f, p);
    float damp = smoothstep(-0.2f, 0.1f, p);

    float height = 6.0f * mid + 0.8f * grain + 0.4f * speck - 2.5f * crack - 3.0f * joint;
    // A full puddle brings the height to 0, which leaves its normals pointing straight up.
    height *= 1.0f - puddle;
    float rough = 0.52f + 0.12f * grain + 0.1f * mid + 0.08f * large;
    rough = mix(rough, rough * 0.55f, damp);
    // Order matters: cracks and joints roughen the damp surface but not the water, and the puddle
    // is mixed in last so that it wins.
    rough = mix(rough, 0.8f, std::max(crack, joint) * (1.0f - puddle));
    rough = mix(rough, 0.03f + 0.015f * grain, puddle);
    float c = 0.2f + 0.04f * mid + 0.02f * grain + 0.035f * speck - 0.06f * smoothstep(0.1f, 0.6f, large);
    c *= mix(1.0f, 0.62f, damp) * mix(1.0f, 0.7f, puddle);
    c *= mix(1.0f, 0.45f, std::max(crack, joint));
    return {c * 1.02f, c, c * 0.97f, rough, height};
}

Texel concretePanel(const Noise& nz, float u, float v, float px) {
    float mid = nz.fbm(u * 6, v * 6, 6, 6, 4);
    float grain = nz.fbm(u * 56, v * 56, 56, 56, 2);
    // Formwork: two panels across, three down; tie holes in each panel. The seams sit
    // a quarter panel in from the image edge, so the wrap runs through plain concrete.
    float pu = u + 0.25f, pv = v + 1.0f / 6.0f;
    float seam = line(std::min(gridDistance(pu, 2), gridDistance(pv, 3)), 1.0f * px, 1.2f * px);
    float fu = pu * 2 - std::floor(pu * 2), fv = pv * 3 - std::floor(pv * 3);
    // The remainder joins the panel cut by the image edge: at u 0.9, pu * 2 is 2.3 and column 2 %
    // 2 = 0, the same as at u 0.1, so both parts get one tone.
    int column = static_cast<int>(std::floor(pu * 2)) % 2, row = static_cast<int>(std::floor(pv * 3)) % 3;
    float tone = (nz.hashUnit(column, row, 41u) - 0.5f) * 0.07f;
    float hole = 0.0f, runoff = 0.0f;
    for (float hu : {0.2f, 0.8f}) {
        for (float hv : {0.25f, 0.75f}) {
            // A panel is half an image wide and a third high, so these factors turn panel
            // fractions into texels and keep the holes round: solid to 3 texels, gone at 4.5.
            float dx = (fu - hu) * 0.5f / px, dy = (fv - hv) / 3.0f / px; // in texels
            hole = std::max(hole, line(std::sqrt(dx * dx + dy * dy), 3.0f, 1.5f));
            float below = fv - hv;
            if (below > 0.0f) {
                // Runoff goes towards greater v, down the image, and ends 0.22 of a panel below
                // its hole: at 0.47 and 0.97, before the next hole or seam.
                runoff =
                    std::max(runoff, std::exp(-dx * dx / 12.0f) * (1.0f - smoothstep(0.0f, 0.22f, below)));
            }
        }
    }
    float streak = smoothstep(0.0f, 0.45f, nz.fbm(u * 36, v * 3, 36, 3, 3)) * 0.7f + 0.6f * runoff;
    streak = clamp01(streak);
    Noise::Cells pores = nz.cellular(u * 70, v * 70, 70, 70);
    float pore = pores.f1 < 0.12f && (pores.id & 1u) ? 1.0f : 0.0f;

    float height = 2.5f * mid + 0.5f * grain - 3.0f * seam - 3.0f * hole - 0.8f * pore;
    float rough = clamp01(0.8f + 0.08f * grain - 0.3f * streak);
    rough = mix(rough, 0.9f, seam);
    float c = 0.3f + 0.05f * mid + tone - 0.1f * streak + 0.02f * grain;
    c *= mix(1.0f, 0.55f, seam) * mix(1.0f, 0.3f, hole) * mix(1.0f, 0.6f, pore);
    return {c * 1.01f, c, c * 0.98f, rough, height};
}

Texel darkMetal(const Noise& nz, float u, float v, float px, float scratch) {
    // Plate seams a quarter plate in from the image edge.
    u += 0.5f;
    v += 0.25f;
    // After the shifts the seams lie at u 0.5 and at v 0.25 and 0.75. The scratch value is not
    // shifted, as sample looked it up with the original u and v.
    float seamDistance = std::min(gridDistance(u, 1), gridDistance(v, 2));
    float seam = line(seamDistance, 1.0f * px, 1.2f * px);
    // Rivets in rows beside every seam.
    float rivet = 0.0f;
    float ru = (u * 12 - std::floor(u * 12) - 0.5f) / 12.0f;
    float rv = (v * 12 - std::floor(v * 12) - 0.5f) / 12.0f;
    for (float offset : {-0.014f, 0.014f}) {
        // gridDistance has no sign, so dh is 0 at 0.014 to either side of a seam, which puts a row
        // of rivets on both.
        float dh = std::fabs(gridDistance(v, 2) - std::fabs(offset));
        float dv = std::fabs(gridDistance(u, 1) - std::fabs(offset));
        float d1 = std::sqrt(ru * ru + dh * dh) / px, d2 = std::sqrt(rv * rv + dv * dv) / px;
        float d = std::min(d1, d2);
        // A dome of radius 3.5 texels: 1 at the centre, 0.8 at 2.1 texels and 0 from 3.5 on, where
        // the inner max keeps the root's argument from going negative.
        rivet = std::max(rivet, std::sqrt(std::max(0.0f, 1.0f - (d / 3.5f) * (d / 3.5f))));
    }
    float brushed = nz.fbm(u * 3, v * 160, 3, 160, 2);
    float grime = smoothstep(0.0f, 0.5f, nz.fbm(u * 4, v * 4, 4, 4, 4));
    float rustNoise = nz.fbm(u * 5 + 2.2f, v * 5 + 9.1f, 5, 5, 4);
    // Seams and rivets add to the noise before the threshold, so rust gathers there. With noise 0,
    // open plate gives 0, while a seam gives 0.35, which is 0.4 of the way from 0.25 to 0.5 and
    // comes out near 0.35.
    float rust = smoothstep(0.25f, 0.5f, rustNoise + 0.35f * line(seamDistance, 0.0f, 0.05f) + 0.2f * rivet);
    float pit = nz.fbm(u * 40, v * 40, 40, 40, 2);

    float height = 0.3f * brushed + 2.0f * rivet - 3.0f * seam - 0.7f * scratch + 1.2f * rust * pit;
    float paint = 1.0f + 0.15f * brushed;
    float r = 0.034f * paint, g = 0.038f * paint, b = 0.044f * paint;
    // Scratches bare the metal first and rust is laid over them; the roughness below keeps the
    // same order, so a rusted scratch looks and shines like rust.
    r = mix(r, 0.2f, scratch), g = mix(g, 0.2f, scratch), b = mix(b, 0.21f, scratch);
    float rustTone = 0.8f + 0.4f * pit;
    r = mix(r, 0.15f * rustTone, rust), g = mix(g, 0.065f * rustTone, rust),
    b = mix(b, 0.03f * rustTone, rust);
    float dark = mix(1.0f, 0.7f, grime) * mix(1.0f, 0.5f, seam);
    float rough = 0.42f + 0.08f * brushed + 0.1f * grime;
    rough = mix(rough, 0.22f, scratch);
    rough = mix(rough, 0.85f, rust);
    rough = mix(rough, 0.7f, seam);
    return {r * dark, g * dark, b * dark, rough, height};
}

Texel rock(const Noise& nz, float u, float v, float) {
    // The warp bends the straight cell borders and is itself periodic, so the cracks still tile.
    float wu = u + 0.05f * nz.gradient(u * 3, v * 3, 3, 3);
    float wv = v + 0.05f * nz.gradient(u * 3 + 7.7f, v * 3 + 3.3f, 3, 3);
    float strata = 0.5f + 0.5f * std::sin(kTwoPi * (v * 5 + 0.35f * nz.fbm(u * 2, v * 2, 2, 2, 3)));
    float ridge = nz.ridged(u * 4, v * 4, 4, 4, 5);
    Noise::Cells blocks = nz.cellular(wu * 5, wv * 5, 5, 5);
    float crackMask = smoothstep(-0.1f, 0.25f, nz.fbm(u * 4 + 1.9f, v * 4 + 8.2f, 4, 4, 3));
    float crack = line(blocks.f2 - blocks.f1, 0.006f, 0.03f) * crackMask;
    float detail = nz.fbm(u * 32, v * 32, 32, 32, 3);
    float lumps = nz.fbm(u * 8, v * 8, 8, 8, 4);

    float height = 8.0f * ridge + 2.5f * strata + 4.0f * lumps + 1.0f * detail - 5.0f * crack;
    float wet = clamp01(smoothstep(0.5f, 0.25f, ridge) + 0.8f * crack);
    float tone = (nz.hashUnit(static_cast<int>(blocks.id % 97u), 0, 5u) - 0.5f) * 0.025f;
    float c = 0.2f + 0.035f * strata + 0.12f * ridge + 0.05f * detail + 0.07f * lumps + 2.0f * tone;
    c *= mix(1.0f, 0.7f, wet) * mix(1.0f, 0.75f, crack);
    float rough = clamp01(0.62f + 0.1f * detail - 0.4f * wet);
    return {c * 1.05f, c, c * 0.93f, rough, height};
}

Texel ground(const Noise& nz, float u, float v, float) {
    Noise::Cells stones = nz.cellular(u * 48, v * 48, 48, 48);
    float pebble = 1.0f - smoothstep(0.25f, 0.42f, stones.f1);
    pebble *= (stones.id % 7u) < 2u ? 1.0f : 0.0f;
    float dirt = nz.fbm(u * 6, v * 6, 6, 6, 5);
    float fine = nz.fbm(u * 64, v * 64, 64, 64, 2);
    float p = nz.fbm(u * 2 + 5.5f, v * 2 + 1.9f, 2, 2, 4);
    float puddle = smoothstep(0.15f, 0.22f, p);
    float damp = smoothstep(-0.15f, 0.15f, p);

    // The pebble mask reaches 0 at f1 0.42, before 0.45 - f1 turns negative, so a pebble is a bump
    // and never a dent. Its peak is 3 * 0.45 * 4 = 5.4.
    float height = 4.0f * dirt + 1.0f * fine + 3.0f * pebble * (0.45f - stones.f1) * 4.0f;
    height *= 1.0f - puddle;
    float stoneTone = 0.26f + 0.18f * static_cast<float>(stones.id % 7u) / 6.0f;
    float mud = 0.2f * (1.0f + 0.3f * dirt + 0.15f * fine);
    float r = mix(mud * 1.15f, stoneTone, pebble), g = mix(mud, stoneTone, pebble),
          b = mix(mud * 0.78f, stoneTone * 0.97f, pebble);
    float dark = mix(1.0f, 0.65f, damp) * mix(1.0f, 0.75f, puddle);
    float rough = mix(0.85f + 0.08f * fine, 0.55f, pebble);
    rough = mix(rough, rough * 0.6f, damp);
    rough = mix(rough, 0.04f, puddle);
    return {r * dark, g * dark, b * dark, rough, height};
}

Texel asphalt(const Noise& nz, float u, float v, float) {
    // u runs across the carriageway (0..1), v along it.
    Noise::Cells stones = nz.cellular(u * 140, v * 140, 140, 140);
    float stone = 1.0f - smoothstep(0.3f, 0.45f, stones.f1);
    float grain = nz.fbm(u * 64, v * 64, 64, 64, 2);
    Noise::Cells patches = nz.cellular(u * 3, v * 3, 3, 3);
    float patch = ((patches.id % 4u) == 0u ? -0.012f : 0.0f) + ((patches.id % 4u) == 1u ? 0.01f : 0.0f);
    float track =
        std::exp(-std::pow((u - 0.27f) / 0.05f, 2.0f)) + std::exp(-std::pow((u - 0.73f) / 0.05f, 2.0f));
    // The first half of v is painted and the second is not, so each repeat of the image holds one
    // dash and one gap.
    float dashes = (v * 1 - std::floor(v * 1)) < 0.5f ? 1.0f : 0.0f;
    float marking =
        std::max({line(std::fabs(u - 0.06f), 0.012f, 0.002f), line(std::fabs(u - 0.94f), 0.012f, 0.002f),
                  line(std::fabs(u - 0.5f), 0.009f, 0.002f) * dashes});
    marking *= smoothstep(-0.25f, 0.15f, nz.fbm(u * 30, v * 30, 30, 30, 3));
    float p = nz.fbm(u * 2 + 9.3f, v * 2 + 4.4f, 2, 2, 4);
    // Paint holds back the water: a fully marked spot keeps 0.3 of the puddle.
    float puddle = smoothstep(0.2f, 0.27f, p) * (1.0f - 0.7f * marking);

    float height = 1.5f * stone * (0.45f - stones.f1) * 4.0f + 0.5f * grain + 0.6f * marking;
    height *= 1.0f - puddle;
    float c = 0.055f + 0.03f * stone * static_cast<float>(stones.id % 5u) / 4.0f + 0.01f * grain + patch -
              0.012f * track;
    c = mix(c, 0.5f, marking) * mix(1.0f, 0.7f, puddle);
    float rough = 0.32f + 0.08f * grain - 0.1f * track;
    rough = mix(rough, 0.55f, marking);
    rough = mix(rough, 0.035f, puddle);
    return grey(c, rough, height);
}

Texel water(const Noise& nz, float u, float v, float) {
    // Murky rather than black: nothing bright lies in its mirror direction from any
    // of the vale's shots, so without some body colour it would read as a hole.
    float ripple = nz.fbm(u * 10, v * 10, 10, 10, 4) + 0.5f * nz.fbm(u * 3, v * 3, 3, 3, 3);
    float silt = nz.fbm(u * 4 + 2.7f, v * 4, 4, 4, 3);
    float c = 0.07f + 0.015f * silt;
    float rough = 0.06f + 0.05f * (ripple * 0.5f + 0.5f);
    return {c * 0.8f, c, c * 1.1f, rough, 1.5f * ripple};
}

Texel limestone(const Noise& nz, float u, float v, float px) {
    // Ashlar: four courses per image, two blocks per course, every other course
    // offset by half a block. The joints sit an eighth of a course in from the image
    // edge, so the wrap runs through stone.
    float cv = v * 4.0f + 0.125f;
    // Beyond v 0.96875 this gives course 4, which acts as course 0 in both the half-block shift
    // and the tone, so the stone runs on over the wrap. That needs an even number of courses. The
    // blocks wrap likewise through block % 2.
    int course = static_cast<int>(std::floor(cv));
    float cu = u * 2.0f + (course % 2 != 0 ? 0.5f : 0.0f) + 0.125f;
    int block = static_cast<int>(std::floor(cu));
    // Distances to the nearest course and block joint, scaled back to texture units so that both
    // kinds of joint come out equally wide.
    float jointDistance =
        std::min(std::fabs(cv - std::round(cv)) / 4.0f, std::fabs(cu - std::round(cu)) / 2.0f);
    float joint = line(jointDistance, 1.2f * px, 1.5f * px);
    float tone = (nz.hashUnit(block % 2, course % 4, 77u) - 0.5f) * 0.1f;
    float mid = nz.fbm(u * 8, v * 8, 8, 8, 4);
    float grain = nz.fbm(u * 64, v * 64, 64, 64, 2);
    Noise::Cells pits = nz.cellular(u * 90, v * 90, 90, 90);
    float pit = pits.f1 < 0.1f && (pits.id % 3u) == 0u ? 1.0f : 0.0f;
    // Rain has run down the faces in streaks; they stay darker and glossier.
    float streak = smoothstep(0.05f, 0.5f, nz.fbm(u * 28, v * 2, 28, 2, 3));

    float height = 1.6f * mid + 0.4f * grain - 3.0f * joint - 1.0f * pit;
    float c = 0.5f + 0.05f * mid + 0.02f * grain + tone;
    c *= mix(1.0f, 0.72f, streak) * mix(1.0f, 0.5f, joint) * mix(1.0f, 0.7f, pit);
    float rough = clamp01(0.62f + 0.08f * grain + 0.05f * mid);
    rough = mix(rough, 0.28f, streak);
    rough = mix(rough, 0.85f, joint);
    return {c * 1.04f, c, c * 0.92f, rough, height};
}

Texel polishedStone(const Noise& nz, float u, float v, float) {
    // Black marble: thin pale veins along the zero lines of a warped noise field.
    float wu = nz.fbm(u * 3 + 4.1f, v * 3, 3, 3, 4), wv = nz.fbm(u * 3, v * 3 + 8.3f, 3, 3, 4);
    float field = nz.fbm(u * 2 + 0.6f * wu, v * 2 + 0.6f * wv, 2, 2, 5);
    // A vein is solid where the field is within 0.004 of zero and gone at 0.024; the second factor
    // fades it out where wu is low, which breaks up the lines.
    float vein = line(std::fabs(field), 0.004f, 0.02f) * smoothstep(-0.3f, 0.2f, wu);
    float cloud = nz.fbm(u * 6, v * 6, 6, 6, 4);
    float fine = nz.fbm(u * 80, v * 80, 80, 80, 2);

    float c = 0.028f + 0.008f * cloud + 0.003f * fine;
    c = mix(c, 0.3f, 0.7f * vein);
    float rough = 0.05f + 0.015f * fine + 0.03f * vein;
    // Polished flat: any waviness in the normal map would fray the mirrored panels.
    return {c, c * 0.98f, c * 1.04f, rough, 0.0f};
}

Texel poolTile(const Noise& nz, float u, float v, float px) {
    // Small square tiles seen through shallow water: the colour is the basin's, the
    // roughness and the normals are the water surface's.
    float grout = line(std::min(gridDistance(u + 1.0f / 16.0f, 8), gridDistance(v + 1.0f / 16.0f, 8)),
                       1.5f * px, 1.5f * px);
    // The 0.5 is the 1/16 shift above times 8, so the tile number changes exactly on the grout.
    // The remainder gives a tile cut by the image edge one tone: u 0.97 yields 8, then 0, as u
    // 0.01 does.
    int tu = static_cast<int>(std::floor(u * 8 + 0.5f)) % 8,
        tv = static_cast<int>(std::floor(v * 8 + 0.5f)) % 8;
    float tone = (nz.hashUnit(tu, tv, 19u) - 0.5f) * 0.05f;
    float wu = u + 0.03f * nz.gradient(u * 4, v * 4, 4, 4),
          wv = v + 0.03f * nz.gradient(u * 4 + 3.3f, v * 4, 4, 4);
    Noise::Cells web = nz.cellular(wu * 6, wv * 6, 6, 6);
    float caustic = line(web.f2 - web.f1, 0.02f, 0.12f);
    float ripple = nz.fbm(u * 10, v * 10, 10, 10, 4) + 0.5f * nz.fbm(u * 3, v * 3, 3, 3, 3);

    float c = 0.2f + tone + 0.08f * caustic;
    c *= mix(1.0f, 0.35f, grout);
    float rough = 0.03f + 0.02f * (ripple * 0.5f + 0.5f);
    // Ripples alone make the height; adding the grout would press the basin's relief into the
    // water surface.
    return {c * 0.72f, c * 1.0f, c * 1.02f, rough, 1.2f * ripple};
}

// The night sky, for a dome whose u runs once round the horizon and whose v is the
// angle from the horizon (0 at the horizon, 0.5 at the zenith, the lower half the
// mirror image). Linear brightness is 1 at its brightest: a deep blue airglow along
// the horizon, warmed to magenta towards the sky panel's bearing, and thin
// horizontal clouds lit from below; the dome's material sets the actual radiance.
Texel nightSky(const Noise& nz, float u, float v) {
    constexpr float kPanelBearing = 0.369f;              // u of the magenta panel seen from the dome's centre
    float elevation = 1.0f - std::fabs(2.0f * v - 1.0f); // 0 horizon .. 1 zenith
    float bearing = std::fabs(u - kPanelBearing);
    // The horizon is a circle: u 0.95 is 0.581 from the panel one way and 0.419 the other, and the
    // shorter way counts.
    bearing = std::min(bearing, 1.0f - bearing);
    float towardsPanel = std::exp(-bearing * bearing / 0.012f);
    float airglow = std::exp(-elevation * 7.0f);
    float panelGlow = towardsPanel * std::exp(-std::fabs(elevation - 0.45f) * 3.0f);
    // Clouds: long streaks (stretched noise, periodic around the sky), in a band above
    // the horizon, thinner towards the zenith.
    float streak = nz.fbm(u * 24.0f, elevation * 5.0f, 24, 64, 4);
    // The band rises between elevation 0.02 and 0.12, is full up to 0.25 and gone at 0.6.
    // Elevation is 0 at both v 0 and v 1, so the image tiles in v without the noise having to wrap
    // there.
    float cloud = smoothstep(0.05f, 0.45f, streak) * smoothstep(0.02f, 0.12f, elevation) *
                  (1.0f - smoothstep(0.25f, 0.6f, elevation));
    glm::vec3 deep(0.16f, 0.2f, 0.5f), magenta(0.75f, 0.22f, 0.7f), zenith(0.015f, 0.02f, 0.045f);
    glm::vec3 c = zenith + deep * airglow + magenta * (0.35f * panelGlow + 0.25f * towardsPanel * airglow);
    c += cloud * (0.25f * deep + 0.5f * magenta * (0.3f + 0.7f * towardsPanel)) * (0.4f + 0.6f * airglow);
    c = glm::min(c, glm::vec3(1.0f));
    return {c.r, c.g, c.b, 1.0f, 0.0f};
}

// Scratches are strokes across many texels, so synthesise draws them once and sample reads them
// back texel by texel. Other families get a mask of zeros. The fixed seed repeats the same strokes
// on each run; adding or reordering draws changes the ones that follow.
std::vector<float> scratchMask(MaterialTextures::Family family, int size) {
    std::vector<float> mask(static_cast<size_t>(size * size), 0.0f);
    if (family != MaterialTextures::Family::DarkMetal) {
        return mask;
    }
    Rng rng(0x5c7a7c4u);
    for (int s = 0; s < 45; ++s) {
        float x = rng.range(0, static_cast<float>(size)), y = rng.range(0, static_cast<float>(size));
        float angle = rng.range(0, kTwoPi), length = rng.range(15, 90), strength = rng.range(0.15f, 0.55f);
        // Half-texel steps leave no gaps along the stroke but visit texels more than once; the max
        // below keeps revisits and crossings from adding up.
        for (float t = 0; t < length; t += 0.5f) {
            float fade = std::sin(3.14159265f * t / length); // thin at both ends
            int px = static_cast<int>(std::floor(x + t * std::cos(angle)));
            int py = static_cast<int>(std::floor(y + t * std::sin(angle)));
            // A stroke that leaves the image re-enters on the opposite side, so the scratches
            // tile: -3 becomes 509 at size 512.
            int wx = ((px % size) + size) % size, wy = ((py % size) + size) % size;
            float& m = mask[static_cast<size_t>(wy * size + wx)];
            m = std::max(m, strength * fade);
        }
    }
    return mask;
}

Texel sample(MaterialTextures::Family family, float u, float v, const std::vector<float>& scratches,
             int size) {
    using Family = MaterialTextures::Family;
    // Built on the first call and shared by the families, so a new seed changes them all at once.
    static const Noise noise(0xE3BE7A1Eu);
    float px = 1.0f / static_cast<float>(size);
    Texel t{};
    switch (family) {
    case Family::WetConcrete:
        t = wetConcrete(noise, u, v, px);
        break;
    case Family::ConcretePanel:
        t = concretePanel(noise, u, v, px);
        break;
    case Family::DarkMetal: {
        // synthesise passes texel centres, so u * size is x + 0.5 and the cast has half a texel of
        // margin against rounding.
        int x = static_cast<int>(u * static_cast<float>(size)),
            y = static_cast<int>(v * static_cast<float>(size));
        t = darkMetal(noise, u, v, px, scratches[static_cast<size_t>(y * size + x)]);
        break;
    }
    case Family::Rock:
        t = rock(noise, u, v, px);
        break;
    case Family::Ground:
        t = ground(noise, u, v, px);
        break;
    case Family::Asphalt:
        t = asphalt(noise, u, v, px);
        break;
    case Family::Water:
        t = water(noise, u, v, px);
        break;
    case Family::Limestone:
        t = limestone(noise, u, v, px);
        break;
    case Family::PolishedStone:
        t = polishedStone(noise, u, v, px);
        break;
    case Family::PoolTile:
        t = poolTile(noise, u, v, px);
        break;
    case Family::NightSky:
        t = nightSky(noise, u, v);
        break;
    }
    return t;
}

Image normalsFromHeight(const std::vector<float>& height, int size) {
    Image normal(size, size, 3);
    // Neighbours wrap, so normals match across the edges of a tiled image. Adding size once is
    // enough, as x and y reach no further than -1 and size.
    auto h = [&](int x, int y) {
        x = (x + size) % size;
        y = (y + size) % size;
        return height[static_cast<size_t>(y * size + x)];
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Central differences give the slope per texel. Where height rises by 1 per texel
            // along x, dx is 1 and n is about (-0.71, 0, 0.71), stored as (0.15, 0.5, 0.85); a
            // flat spot is stored as (0.5, 0.5, 1).
            float dx = 0.5f * (h(x + 1, y) - h(x - 1, y));
            float dy = 0.5f * (h(x, y + 1) - h(x, y - 1));
            glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
            normal.set(x, y, n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f);
        }
    }
    return normal;
}

} // namespace

const std::vector<MaterialTextures::Set>& MaterialTextures::all() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. write takes the name as the file stem, and HallSet's materials use the same strings.
    // At a larger size the noise scales with the image, while seams and rivets measured in px
    // become relatively finer.
    static const std::vector<Set> sets = {
        {"WetConcrete", Family::WetConcrete, 512},
        {"ConcretePanel", Family::ConcretePanel, 512},
        {"DarkMetal", Family::DarkMetal, 512},
        {"Rock", Family::Rock, 512},
        {"Ground", Family::Ground, 512},
        {"Asphalt", Family::Asphalt, 512},
        {"Water", Family::Water, 512},
        {"Limestone", Family::Limestone, 512},
        {"PolishedStone", Family::PolishedStone, 512},
        {"PoolTile", Family::PoolTile, 512},
        {"NightSky", Family::NightSky, 1024},
    };
    return sets;
}

MaterialTextures::Maps MaterialTextures::synthesise(const Set& set) {
    int n = set.size;
    Maps maps{Image(n, n, 3), Image(n, n, 3), Image(n, n, 3)};
    // Heights are collected for the whole image first, because a normal needs neighbours that the
    // loop has not reached yet.
    std::vector<float> height(static_cast<size_t>(n * n));
    std::vector<float> scratches = scratchMask(set.family, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
            Texel t = sample(set.family, u, v, scratches, n);
            maps.base.set(x, y, t.r, t.g, t.b);
            float r = clamp01(t.roughness);
            maps.roughness.set(x, y, r, r, r);
            height[static_cast<size_t>(y * n + x)] = t.height;
        }
    }
    maps.normal = normalsFromHeight(height, n);
    return maps;
}

bool MaterialTextures::write(const Set& set, const std::string& directory) {
    Maps maps = synthesise(set);
    std::string stem = directory + "/" + set.name;
    // Base colour alone is sRGB-encoded; roughness and normals are data, to be read back as
    // linear. The first failure stops the chain and leaves earlier maps on disk. The directory
    // must already exist, as stb_image_write does not create it.
    return maps.base.writePng(stem + "_basecolor.png", true) &&
           maps.roughness.writePng(stem + "_roughness.png", false) &&
           maps.normal.writePng(stem + "_normal.png", false);
}

} // namespace ev::assetgen
