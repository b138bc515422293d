/*
 * Compiles two shaders, links them and keeps the resulting program's id, where 0 means empty.
 * Build stores the id only after a successful link, so a failure at any stage leaves the object
 * empty with its temporary GL objects deleted.
 */
#include "player/GlProgram.h"

#include <GLES3/gl3.h>

#include <string>

#include "engine/Log.h"

namespace {

unsigned Compile(std::string_view name, GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  engine::Log::Error(std::string("shader ") + std::string(name) +
                     (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + log);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
  // Clearing the id makes a repeated call harmless: the destructor makes no GL call after an
  // explicit Release.
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  Release();
  unsigned vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // The fragment shader is skipped when the vertex shader fails, so only the first failure is
  // logged.
  unsigned fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    engine::Log::Error(std::string("shader ") + std::string(name) + " does not link: " + log);
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

int GlProgram::Uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

void GlProgram::Use() const { glUseProgram(id_); }
