// The fourth channel of the second LTC table: the cosine-weighted solid angle of
// a spherical cap clipped to the upper hemisphere, normalised by that of the
// unclipped cap, as a function of the cap's elevation and size. It lets a shader
// approximate horizon clipping of a polygon by that of a sphere with the same
// vector form factor (Heitz & Hill, "Real-Time Area Lighting: a Journey from
// Research to Production", SIGGRAPH 2016 course); the sum of edge integrals
// handles clipping exactly here, so this channel only completes the table.
#pragma once

namespace ltcfit {

class SphereClipTable {
public:
    // Texel (a, t) of an n × n table: cos(elevation) = 2a/(n-1) - 1, sin²(cap angle) = t/(n-1).
    static float value(int a, int t, int n);

    // Cosine-weighted solid angle of the part above the horizon of a cap of half-angle sigma
    // whose axis makes the angle omega with the normal.
    static double clippedProjectedSolidAngle(double omega, double sigma);
};

} // namespace ltcfit
