# The web build (the `web` preset: emscripten's toolchain file). The libraries are the ones
# tools/web.sh compiles from Debian's source packages into STUNTCITY_WEB_LIBS; here they become the
# targets the desktop build finds on the system, so the modules link them by the same names.
set(STUNTCITY_WEB_LIBS "$ENV{HOME}/.cache/stuntcity-web/libs" CACHE PATH
  "the web libraries tools/web.sh built (include/ and lib/)")
set(W ${STUNTCITY_WEB_LIBS})
if(NOT EXISTS ${W}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${W}: tools/web.sh builds them")
endif()

# An imported target's include folders are system ones, so their headers' warnings stay theirs.
function(sc_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDE;LIBS;OPTIONS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${T_LIBS}" INTERFACE_LINK_OPTIONS "${T_OPTIONS}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
endfunction()

sc_web_target(SDL2::SDL2 INCLUDE ${W}/include/SDL2 LIBS ${W}/lib/libSDL2.a)
sc_web_target(glm::glm INCLUDE ${W}/include)
sc_web_target(nlohmann_json::nlohmann_json INCLUDE ${W}/include)
sc_web_target(SQLite::SQLite3 INCLUDE ${W}/include LIBS ${W}/lib/libsqlite3.a)
sc_web_target(TinyGLTF::TinyGLTF INCLUDE ${W}/include LIBS ${W}/lib/libtinygltf.a)
sc_web_target(PkgConfig::STB INCLUDE ${W}/include/stb LIBS ${W}/lib/libstb.a)
sc_web_target(PkgConfig::BULLET INCLUDE ${W}/include/bullet
  LIBS ${W}/lib/libBulletDynamics.a ${W}/lib/libBulletCollision.a ${W}/lib/libLinearMath.a)
sc_web_target(PkgConfig::IMGUI INCLUDE ${W}/include/imgui LIBS ${W}/lib/libimgui.a
  DEFINES IMGUI_IMPL_OPENGL_ES3)
# Emscripten's own: OpenAL over Web Audio, WebGL 2 (OpenGL ES 3.0), fetch.
sc_web_target(OpenAL::OpenAL OPTIONS -lopenal)
sc_web_target(sc_webgl OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(SC_GL_LIBS sc_webgl)
set(SC_ICU_LIBS)
set(SC_IMGUI_INCLUDE ${W}/include/imgui)

# libc++ 13 lacks <coroutine>, std::bit_cast and from_chars for doubles: shims with the standard's
# names (web/compat). Exceptions are WebAssembly's own, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-isystem ${CMAKE_SOURCE_DIR}/web/compat"
  "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/Libcxx13.h")
add_link_options(-fwasm-exceptions)
set(SC_HTTP_LIBS)
set(SC_RUN_ASSETS /assets)  # packed into the page's data file (web/Page.cmake)
# What the desktop finds in /usr/include without asking (glm, nlohmann-json, sqlite3.h).
include_directories(SYSTEM ${W}/include)
