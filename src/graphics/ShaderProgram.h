// A linked GPU program made of one vertex and one fragment stage, with uniform
// access by name (locations are asked from GL at every set, never cached).
#pragma once

#include "PlatformGl.h"
#include <glm/glm.hpp>

#include <string>

namespace ev::graphics {

class Shader;

class ShaderProgram {
public:
    ShaderProgram();
    ~ShaderProgram();

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Remembers the stage by type (it must outlive link) and its file, and attaches it.
    void attachShader(Shader* shader);
    // On failure the info log goes to standard output, followed by one error line
    // naming both stages' files, and the stages are deleted; the object stays
    // usable as an inert name.
    bool link();

    void use() const;
    static void unuse();

    GLint getUniformLocation(const char* name) const;
    GLuint getId() const { return id; }
    // The files of the stages attached last (empty when none was attached).
    const std::string& getVertexPath() const { return vertexPath; }
    const std::string& getFragmentPath() const { return fragmentPath; }

    // Exchanges the GL programs (and their files) of the two objects, so that a program
    // rebuilt from edited files takes the place of this one for everybody who holds this
    // object; `other` then holds, and in time deletes, the old program.
    void swapProgram(ShaderProgram& other);

    // The `const char*` forms allocate nothing: the frame sets its uniforms through them.
    void setInt(const char* name, int value) const;
    void setFloat(const char* name, float value) const;
    void setVec2(const char* name, const glm::vec2& value) const;
    void setInt(const std::string& name, int value) const { setInt(name.c_str(), value); }
    void setFloat(const std::string& name, float value) const { setFloat(name.c_str(), value); }
    void setVec2(const std::string& name, const glm::vec2& value) const { setVec2(name.c_str(), value); }

protected:
    // A handle on a program that another object owns; it never deletes the name.
    struct Borrowed {};
    ShaderProgram(Borrowed, GLuint borrowedId);
    // Gives up the own program (deleting it if owned) and refers to `borrowedId` instead.
    void borrow(GLuint borrowedId);

private:
    void reportLinkError();
    // "<vertex file> and <fragment file>" for error lines.
    std::string describeStages() const;

    GLuint id;
    Shader* vertexShader = nullptr;
    Shader* fragmentShader = nullptr;
    std::string vertexPath;
    std::string fragmentPath;
    bool ownsId = true;
};

} // namespace ev::graphics
