// One compiled GLSL stage, built from a source file.
#pragma once

#include "PlatformGl.h"

#include <string>

namespace ev::graphics {

class Shader {
public:
    // Compiles the file at `path` (may be null) as a stage of `type`. Failures are
    // reported on the console. A stage that failed to compile keeps its GL object
    // until it is destroyed, so that its name is never deleted twice and a program
    // it is attached to fails to link instead of linking without it.
    Shader(GLenum type, const char* path);
    // The same with `defines` (whole lines, such as "#define NAME 3\n") placed after the
    // file's #version line; line numbers in the driver's log still match the file's.
    Shader(GLenum type, const char* path, std::string defines);
    ~Shader();

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    GLenum getType() const { return type; }
    GLuint getId() const { return id; }
    // The source file as given (empty for a null path); error lines name it.
    const std::string& getPath() const { return path; }
    // True once the source compiled; false for a null path or a failed compile.
    bool isCompiled() const { return compiled; }

    // False once the GL shader object has been deleted (by a failed link); the
    // name may then belong to another object and must not be used.
    bool isAlive() const { return alive; }
    // Deletes the GL shader object once; later calls do nothing.
    void deleteObject();

private:
    void compile();
    void reportCompileError() const;

    GLenum type;
    GLuint id;
    std::string path;
    std::string defines;
    bool alive = true;
    bool compiled = false;
};

// "vertex", "fragment", ... for error lines.
const char* stageName(GLenum type);

} // namespace ev::graphics
