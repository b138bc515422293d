#pragma once
// GlProgram: one linked GLSL ES 3.00 program (a vertex and a fragment shader) and the locations
// of its uniforms, looked up once. Made by the renderers when the window's GL context is
// current, freed with them, before the context goes. A shader that does not compile or link is a
// fault of this program's own sources: it is logged with the driver's words and the program
// stays empty (nothing drawn with it).
#include <string_view>

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; `name` names the program in the log line. False when it failed.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
  bool ok() const { return id_ != 0; }
  unsigned id() const { return id_; }
  // The uniform's location; -1 when the program has none of that name.
  int Uniform(const char* name) const;
  void Use() const;
  void Release();  // frees the program; inside its context

 private:
  unsigned id_ = 0;
};
