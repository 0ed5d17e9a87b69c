#pragma once
// In the browser GL is WebGL2, which is OpenGL ES 3.0: no loader, the entry points link directly.
#include <GLES3/gl3.h>
