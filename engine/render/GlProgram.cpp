/*
 * Compiles and links a vertex and fragment shader pair and sets its uniforms by name. The
 * constructor either leaves a linked program in id_ or throws with the driver's log, freeing what
 * it made, since the destructor does not run for an object whose constructor threw. Uniform
 * locations are looked up once and kept. The set overloads act on the program in use, so use() has
 * to come before them.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null and is 0 when there is no log; one character
    // keeps the buffer from being empty.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text;
}

GLuint compile(GLenum stage, std::string_view body, std::string_view defines) {
    // The #version line must precede everything but comments and blank space, so the defines go
    // between it and the body.
    const std::string source = std::string(GlProgram::versionHeader()) + std::string(defines) + std::string(body);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Read before the shader is deleted, as the log goes with it.
        const std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("{} shader does not compile: {}", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    }
    return shader;
}

} // namespace

// Needs a current context to tell the two apart. GLSL ES gives fragment shaders no default float
// precision, so the header sets one.
std::string_view GlProgram::versionHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

GlProgram::GlProgram(std::string_view vertexBody, std::string_view fragmentBody, std::string_view defines) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexBody, defines);
    GLuint fragment = 0;
    try {
        fragment = compile(GL_FRAGMENT_SHADER, fragmentBody, defines);
    } catch (...) {
        // The vertex shader already exists when the fragment shader fails, and nothing else would
        // free it.
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Shaders still attached are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(id_, true);
        glDeleteProgram(id_);
        throw std::runtime_error("shader program does not link: " + log);
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::use() const { glUseProgram(id_); }

// Also remembers -1, given for a name that is no active uniform. GL ignores values set at -1, so
// setting a uniform the compiler dropped does nothing.
int GlProgram::location(const char* name) {
    if (const auto found = locations_.find(name); found != locations_.end()) return found->second;
    const int at = glGetUniformLocation(id_, name);
    locations_.emplace(name, at);
    return at;
}

void GlProgram::set(const char* name, int value) { glUniform1i(location(name), value); }
void GlProgram::set(const char* name, float value) { glUniform1f(location(name), value); }
void GlProgram::set(const char* name, const glm::vec2& value) { glUniform2fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, const glm::vec3& value) { glUniform3fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, const glm::vec4& value) { glUniform4fv(location(name), 1, glm::value_ptr(value)); }
void GlProgram::set(const char* name, const glm::mat3& value) {
    // glm stores matrices by column as GL expects, hence no transpose.
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::set(const char* name, const glm::vec3* values, int count) {
    // The check keeps values[0] from being read when the array is empty.
    if (count > 0) glUniform3fv(location(name), count, glm::value_ptr(values[0]));
}

} // namespace engine
