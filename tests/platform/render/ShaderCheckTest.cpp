/*
 * Composes each shader program the renderer has, in its ES and desktop forms, and runs the results
 * through glslangValidator. Validate writes the text to a temporary file, runs the tool on it and
 * returns its exit result and output. A second test feeds it broken shaders, to prove that the
 * check can fail. The tool has to be on the PATH.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/render/GlShaders.h"

namespace pg::test {
namespace {

// The reference compiler's verdict on one shader file: phones and the browser compile the
// shaders as GLSL ES 3.00, and a desktop driver forgives what they reject.
struct Verdict {
    // Starts false, so a command that can't be launched counts as a failed check.
    bool ok = false;
    std::string output;
};

Verdict Validate(const std::string& name, const std::string& text) {
    // The process id keeps test processes running side by side out of each other's files.
    auto dir = std::filesystem::temp_directory_path() /
               ("posegame-shaders-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(path) << text;
    // The tool tells the shader stage from the file's extension, so names must end in .vert or
    // .frag.
    std::string command = "glslangValidator '" + path.string() + "' 2>&1";
    Verdict v;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return v;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        v.output += buffer;
    // Zero means a normal exit with code 0; a missing tool makes the shell exit with another code.
    int status = pclose(pipe);
    v.ok = status == 0;
    return v;
}

TEST(ShaderCheck, EveryComposedShaderIsValidGlslEs300AndGlsl330) {
    // The fixed count keeps an empty list from passing and must change when a program is added or
    // removed.
    ASSERT_EQ(GlShaders::Programs().size(), 7u);
    for (bool gles : {true, false}) {
        for (const GlProgramSource& p : GlShaders::Programs()) {
            std::string stem = std::string(p.label) + (gles ? "-es" : "-core");
            for (auto [body, ext] :
                 {std::pair{p.vertex, ".vert"}, std::pair{p.fragment, ".frag"}}) {
                std::string text = GlShaders::Compose(gles, p.defines, body);
                if (gles) {
                    EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u);
                }
                Verdict v = Validate(stem + ext, text);
                EXPECT_TRUE(v.ok) << stem << ext << ":\n" << v.output;
            }
        }
    }
}

// The check itself must fail on what only a desktop driver takes, and say where.
TEST(ShaderCheck, RejectsABrokenShader) {
    struct Case {
        const char* line;
        const char* complaint;
    };
    const Case cases[] = {
        {"fragColor = texture2D(uTex, vUv);", "texture2D"},
        {"float scale = 2; fragColor = texture(uTex, vUv) * scale;", "cannot convert"},
        {"fragColor = texture(uTex, vUv)", "syntax error"},
    };
    auto shader = [](const char* line) {
        return GlShaders::Compose(true, "",
                                  (std::string("uniform sampler2D uTex;\nin vec2 vUv;\n"
                                               "out vec4 fragColor;\nvoid main() {\n    ") +
                                   line + "\n}\n")
                                      .c_str());
    };
    for (const Case& c : cases) {
        Verdict v = Validate("broken.frag", shader(c.line));
        EXPECT_FALSE(v.ok) << c.line;
        EXPECT_NE(v.output.find(c.complaint), std::string::npos) << c.line << ":\n" << v.output;
        EXPECT_NE(v.output.find("ERROR: 0:"), std::string::npos) << v.output;
    }
    // The same wrapper with a valid line passes, so the rejections above come from the lines
    // themselves.
    EXPECT_TRUE(Validate("fixed.frag", shader("fragColor = texture(uTex, vUv) * 2.0;")).ok);
}

}  // namespace
}  // namespace pg::test
