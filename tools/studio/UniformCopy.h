// Carries the values of a program's uniforms over to a rebuilt program: the texture
// units, constants and sample kernels that were set once after linking stay, without a
// second list of them. Uniforms the new program lacks, or whose type changed, are skipped.
#pragma once

#include <GL/glew.h>

namespace ev::studio {

class UniformCopy {
public:
    // Every active uniform of `from` (array elements one by one) into `to`.
    static void copy(GLuint from, GLuint to);
};

} // namespace ev::studio
