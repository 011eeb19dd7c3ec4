#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <string_view>

namespace engine {

// A linked GLSL program. The sources are bodies without a #version line: the shading
// language version of the current context (desktop GL 3.3 or GLES 3.0, Window::Profile) is put
// in front, so one body serves both. Needs a current GL context for its whole life.
class GlProgram {
public:
    // Compiles and links; throws std::runtime_error with the driver's log when that fails.
    // defines (lines such as "#define CLIPPED") go between the #version line and each body.
    GlProgram(std::string_view vertexBody, std::string_view fragmentBody, std::string_view defines = {});
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const;
    void set(const char* name, int value);
    void set(const char* name, float value);
    void set(const char* name, const glm::vec2& value);
    void set(const char* name, const glm::vec3& value);
    void set(const char* name, const glm::vec4& value);
    void set(const char* name, const glm::mat3& value);
    void set(const char* name, const glm::mat4& value);
    void set(const char* name, const glm::vec3* values, int count);

    // The #version line (and default precision) of the current context.
    static std::string_view versionHeader();

private:
    int location(const char* name);

    unsigned id_ = 0;
    std::map<std::string, int, std::less<>> locations_;
};

} // namespace engine
