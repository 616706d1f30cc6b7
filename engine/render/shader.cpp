// Compiling and linking GLSL ES programs, with the driver's message on failure.
#include "engine/render/shader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/render/device.h"

namespace engine::render {
namespace {

// Turns two source strings into one linked GL program and remembers the device generation it was
// made in. Build compiles the vertex stage, then the fragment stage, then links, and stops at the
// first failure with the driver's log in error_. Once it succeeds, Use() must make the program
// current before Set(), since glUniform calls write to the current program. Uniform locations are
// looked up once and cached until the program is released.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // Some drivers report length 0; one byte keeps the buffer non-empty, and the trailing NUL is
    // trimmed below.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log.empty() ? "(the driver gave no message)" : log;
}

GLuint CompileStage(GLenum stage, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    // The length is passed explicitly because a string_view need not end in a NUL.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    Release();
}

void ShaderProgram::Release() {
    // A program from an earlier generation is not deleted, as its number may now name an object of
    // the new context.
    if (program_ && generation_ == Device::generation() && Device::ready()) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    // The old program goes first, so a failed build leaves program_ at 0 and valid() false.
    Release();
    name_ = name;
    error_.clear();
    std::string message;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, message);
    if (!vs) {
        error_ = "vertex stage failed to compile: " + message;
        Log::Error("shader {}: {}", name_, error_);
        return false;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, message);
    if (!fs) {
        // The vertex stage has already compiled and would leak on this path.
        glDeleteShader(vs);
        error_ = "fragment stage failed to compile: " + message;
        Log::Error("shader {}: {}", name_, error_);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks attached shaders for deletion; they go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error_ = "link failed: " + InfoLog(program, true);
        Log::Error("shader {}: {}", name_, error_);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    generation_ = Device::generation();
    return true;
}

// Turns false by itself once the device generation moves on, which tells the owner to build again.
bool ShaderProgram::valid() const {
    return program_ != 0 && generation_ == Device::generation();
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

int ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int location = glGetUniformLocation(program_, uniform);
    // A location of -1 is cached too, so an absent uniform costs one driver query; GL silently
    // ignores writes to -1.
    locations_.emplace(uniform, location);
    return location;
}

void ShaderProgram::Set(const char* uniform, int value) {
    glUniform1i(Location(uniform), value);
}
void ShaderProgram::Set(const char* uniform, float value) {
    glUniform1f(Location(uniform), value);
}
void ShaderProgram::Set(const char* uniform, const Vector2& value) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Vector3& value) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Vector4& value) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* uniform, const Matrix4x4& value) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::render
