// Uniform values carried from a program to its rebuilt successor.
#include "UniformCopy.h"

#include <string>
#include <vector>

namespace ev::studio {

namespace {

// Walks the active uniforms of one program and carries their values to the uniforms of the same
// name in another. The loop in copy supplies names, types and array sizes, copyElement finds both
// locations by name and compares the types, and shapeOf decides which getter and setter fit.
// Values pass through small local arrays, and the glProgramUniform setters take the program as an
// argument, so the program in use is left alone. Both programs must be linked first, because
// locations exist only after linking.
enum class Kind { Float, Int, Double, None };

// Tells which getter a GL type needs, how many components it has, and whether its floats go
// through a matrix setter.
struct Shape {
    Kind kind;
    int components;
    bool matrix;
};

bool isSampler(GLenum type) {
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_BUFFER:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

Shape shapeOf(GLenum type) {
    switch (type) {
    case GL_FLOAT:
        return {Kind::Float, 1, false};
    case GL_FLOAT_VEC2:
        return {Kind::Float, 2, false};
    case GL_FLOAT_VEC3:
        return {Kind::Float, 3, false};
    case GL_FLOAT_VEC4:
        return {Kind::Float, 4, false};
    case GL_FLOAT_MAT3:
        return {Kind::Float, 9, true};
    case GL_FLOAT_MAT4:
        return {Kind::Float, 16, true};
    case GL_INT:
    case GL_BOOL:
        return {Kind::Int, 1, false};
    case GL_INT_VEC2:
        return {Kind::Int, 2, false};
    case GL_INT_VEC3:
        return {Kind::Int, 3, false};
    case GL_INT_VEC4:
        return {Kind::Int, 4, false};
    case GL_DOUBLE:
        return {Kind::Double, 1, false};
    default:
        // A sampler's value is its texture unit, a single int, so it travels like GL_INT. Any
        // other type becomes Kind::None, which copy passes over.
        return isSampler(type) ? Shape{Kind::Int, 1, false} : Shape{Kind::None, 0, false};
    }
}

void copyFloats(const Shape& shape, GLuint from, GLint source, GLuint to, GLint target) {
    // Room for the largest shape, a mat4. The getter is given no buffer size, so a larger float
    // type in shapeOf would need a larger array here.
    float v[16] = {};
    glGetUniformfv(from, source, v);
    if (shape.matrix) {
        // The getter returns matrices in column-major order, so they are written back without
        // transposing.
        shape.components == 9 ? glProgramUniformMatrix3fv(to, target, 1, GL_FALSE, v)
                              : glProgramUniformMatrix4fv(to, target, 1, GL_FALSE, v);
        return;
    }
    switch (shape.components) {
    case 1:
        glProgramUniform1fv(to, target, 1, v);
        break;
    case 2:
        glProgramUniform2fv(to, target, 1, v);
        break;
    case 3:
        glProgramUniform3fv(to, target, 1, v);
        break;
    default:
        glProgramUniform4fv(to, target, 1, v);
        break;
    }
}

void copyInts(const Shape& shape, GLuint from, GLint source, GLuint to, GLint target) {
    GLint v[4] = {};
    glGetUniformiv(from, source, v);
    switch (shape.components) {
    case 1:
        glProgramUniform1iv(to, target, 1, v);
        break;
    case 2:
        glProgramUniform2iv(to, target, 1, v);
        break;
    case 3:
        glProgramUniform3iv(to, target, 1, v);
        break;
    default:
        glProgramUniform4iv(to, target, 1, v);
        break;
    }
}

void copyElement(GLenum type, GLuint from, GLuint to, const std::string& name) {
    const GLint source = glGetUniformLocation(from, name.c_str());
    const GLint target = glGetUniformLocation(to, name.c_str());
    // A location of -1 means that the program has no active uniform of this name, or that it lives
    // in a uniform block.
    if (source < 0 || target < 0) {
        return;
    }
    // The new program may declare the name with another type: then it starts from its default.
    GLuint index = GL_INVALID_INDEX;
    const char* names[] = {name.c_str()};
    glGetUniformIndices(to, 1, names, &index);
    if (index == GL_INVALID_INDEX) {
        return;
    }
    GLint targetType = 0;
    glGetActiveUniformsiv(to, 1, &index, GL_UNIFORM_TYPE, &targetType);
    // A setter that does not match the declared type fails with GL_INVALID_OPERATION. With equal
    // types, one shape serves both the read and the write.
    if (static_cast<GLenum>(targetType) != type) {
        return;
    }
    const Shape shape = shapeOf(type);
    if (shape.kind == Kind::Float) {
        copyFloats(shape, from, source, to, target);
    } else if (shape.kind == Kind::Int) {
        copyInts(shape, from, source, to, target);
    } else if (shape.kind == Kind::Double) {
        GLdouble v = 0.0;
        glGetUniformdv(from, source, &v);
        glProgramUniform1dv(to, target, 1, &v);
    }
}

} // namespace

void UniformCopy::copy(GLuint from, GLuint to) {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(from, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(from, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The reported length includes the terminating null; a program without uniforms reports 0 and
    // still gets a one-byte buffer.
    std::vector<char> buffer(static_cast<size_t>(longest > 0 ? longest : 1));
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(from, static_cast<GLuint>(i), longest, &length, &size, &type, buffer.data());
        std::string name(buffer.data(), static_cast<size_t>(length));
        if (shapeOf(type).kind == Kind::None) {
            continue;
        }
        if (size <= 1) {
            copyElement(type, from, to, name);
            continue;
        }
        // GL reports an array under its first element, so kernel[0] gives kernel. Searching from
        // the right keeps earlier brackets: lights[2].w[0] gives lights[2].w.
        const std::string base = name.substr(0, name.rfind('['));
        for (GLint e = 0; e < size; ++e) {
            copyElement(type, from, to, base + "[" + std::to_string(e) + "]");
        }
    }
}

} // namespace ev::studio
