# The browser build (emcmake): the libraries come from scripts/web_libs.sh's cache, GL is
# WebGL2 (OpenGL ES 3.0), and the header-only libraries are the system's own.
set(POSEGAME_WEB_PREFIX "" CACHE PATH "Where scripts/web_libs.sh put the libraries")
if(NOT EXISTS "${POSEGAME_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "POSEGAME_WEB_PREFIX must name the libraries scripts/web_libs.sh built")
endif()

# Every target compiles and links with exceptions on: the loaders catch parse errors.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Imported under the names the native build gets from pkg-config, so the targets link alike.
function(posegame_web_library name include)
  add_library(${name} INTERFACE IMPORTED)
  set(paths)
  foreach(lib ${ARGN})
    list(APPEND paths "${POSEGAME_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${include}"
    INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

set(prefix_include "${POSEGAME_WEB_PREFIX}/include")
posegame_web_library(PkgConfig::SDL2 "${prefix_include}/SDL2" SDL2)
posegame_web_library(PkgConfig::SDL2_MIXER "${prefix_include}/SDL2" SDL2_mixer)
posegame_web_library(PkgConfig::BULLET "${prefix_include}/bullet"
  BulletDynamics BulletCollision LinearMath)
posegame_web_library(PkgConfig::FREETYPE "${prefix_include}/freetype2" freetype)
posegame_web_library(PkgConfig::SQLITE "${prefix_include}" sqlite3)
# libc++ 13 lacks <coroutine>; epoxy's GL entry points are plain GLES 3 ones here.
posegame_web_library(PkgConfig::EPOXY "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
posegame_web_library(nlohmann_json::nlohmann_json "${POSEGAME_WEB_PREFIX}/host/include")
posegame_web_library(glm::glm "${POSEGAME_WEB_PREFIX}/host/include")
add_library(Threads::Threads INTERFACE IMPORTED)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")

function(posegame_web_link target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  file(WRITE "${CMAKE_BINARY_DIR}/library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  target_compile_definitions(${target} PRIVATE POSEGAME_ASSETS="/assets")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=1
    -sENVIRONMENT=web,node
    # The frame loop stays a loop: each frame waits for the browser's next animation frame.
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    # SDL's audio calls these; read from a file, since no shell quoting keeps their '$'.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
    -lidbfs.js
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--pre-js=${web}/pre.js"
    "--shell-file=${web}/shell.html" -sMINIFY_HTML=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/pre.js" "${web}/shell.html"
    "${web}/sw.js" "${web}/package.mjs" ${assets})
  # The manifest, icons and offline copy of this very build (web/package.mjs).
  find_program(POSEGAME_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${POSEGAME_NODE}" "${web}/package.mjs" "${CMAKE_BINARY_DIR}" VERBATIM)
endfunction()
