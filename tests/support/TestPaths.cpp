/*
 * Turns path macros supplied by the build into functions, so callers never need the macros.
 */
#include "support/TestPaths.h"

namespace pg::test {

const char* AssetsPath() {
    return POSEGAME_ASSETS;
}

const char* TestDataPath() {
    return POSEGAME_TEST_DATA;
}

const char* SourcesPath() {
    return POSEGAME_SOURCES;
}

const char* BinaryPath() {
    return POSEGAME_BINARY;
}

}  // namespace pg::test
