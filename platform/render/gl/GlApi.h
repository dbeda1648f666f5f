#pragma once
// The GL entry points and the shading language line: OpenGL 3.3 core through GLEW on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser, where the functions are linked directly. The renderer
// keeps to what both offer; only these lines differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

namespace sc::render::gl {

#ifdef __EMSCRIPTEN__
// ES has no default float precision in fragment shaders; high keeps fog and lighting as on the
// desktop.
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace sc::render::gl
