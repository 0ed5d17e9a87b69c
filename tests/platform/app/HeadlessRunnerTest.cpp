/*
 * Runs the game's binary as a child process with many command lines and judges it by exit status
 * and printed text; the later tests call InputScript and Input in this process. A process test
 * gets the merged output and the exit code back from RunGame, often after TempDir has cleared a
 * folder for it. The expected codes are 0 for a good run, 1 for failed asset checks and 2 for a
 * refused command line. Script tests feed a frame's events first and call BeginFrame after, and
 * only then read the pointer state.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/app/InputScript.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// A status of -1 means that no exit code was had: the command did not start, or the awaited
// process was ended by a signal.
struct GameRun {
    int status;
    std::string output;
};

// The string goes to the shell as it stands, so paths in args must hold no spaces or shell
// characters. 2>&1 folds stderr into the pipe, which lets the tests find error messages in the
// same output.
GameRun RunGame(const std::string& args) {
    std::string cmd = std::string(pg::test::BinaryPath()) + " " + args + " 2>&1";
    GameRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads until fread returns 0 at the end of the pipe, before pclose waits for the child; a
    // child still writing could otherwise be cut off by a closed pipe.
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        r.output.append(buf.data(), n);
    int raw = pclose(p);
    // pclose gives a wait status, not the exit code itself: on Linux an exit with 2 comes back as
    // 512, and WEXITSTATUS turns it into 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Deletes what an earlier run left and returns the path without creating the folder; a test that
// writes files there must call create_directories first.
std::string TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("pg-runner-" + std::string(name));
    std::filesystem::remove_all(dir);
    return dir.string();
}

TEST(HeadlessRunner, RunsTheBuildListAndExitsCleanly) {
    std::string data = TempDir("demo");
    GameRun r = RunGame("--headless --data " + data + " --frames 60 --profile");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("fixed steps"), std::string::npos) << "the profile names the stages";
}

// The README's scripted win: play, the foot dragged onto the pose, the consent banner
// declined, then Finish by name, so that the script keeps up with where Finish is drawn.
TEST(HeadlessRunner, TheScriptedWinWinsLevelOneInEveryCohort) {
    for (const char* cohort : {"none", "NoBalancing", "LowFrequency", "HighFrequency"}) {
        // Emptied for each cohort, so nothing a previous run stored under --data can decide the
        // outcome.
        std::string data = TempDir("win");
        GameRun r =
            RunGame("--headless --data " + data + " --cohort " + cohort + " --frames 360 --input " +
                    pg::test::SourcesPath() + "/../docs/game-finished-input.txt");
        EXPECT_EQ(r.status, 0) << cohort << "\n" << r.output;
        EXPECT_NE(r.output.find("game finished: level 1 complete"), std::string::npos)
            << cohort << "\n"
            << r.output;
    }
}

TEST(HeadlessRunner, ASceneThatFailsToLoadEndsTheRunWithItsReason) {
    std::string assets = std::string(pg::test::TestDataPath()) + "/broken_assets";
    GameRun r = RunGame("--headless --assets " + assets + " --scene 1 --frames 5");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(
        r.output.find("scenes/bad.json: /objects/0/components/0/type: unknown component type"),
        std::string::npos)
        << r.output;
    GameRun usage = RunGame("--headless --frobnicate");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("unknown option --frobnicate"), std::string::npos);
}

TEST(AssetCheck, TheGamesOwnAssetsAreClean) {
    GameRun r = RunGame("--check-assets");
    EXPECT_EQ(r.status, 0) << r.output;
    // The colon and space matter: a plain "0 errors" would also be found in "10 errors".
    EXPECT_NE(r.output.find(": 0 errors"), std::string::npos) << r.output;
}

TEST(AssetCheck, ListsEveryErrorWithFileAndPointerAndFails) {
    std::string assets = std::string(pg::test::TestDataPath()) + "/broken_assets";
    GameRun r = RunGame("--check-assets --assets " + assets);
    EXPECT_EQ(r.status, 1);
    for (const char* expected :
         {"scenes/bad.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\"",
          "templates/self_parent.json: /objects/0/parent: parent 1 lies inside this object",
          "materials/Bad.json",
          "publisher.json: /rewardedLoadDelaySeconds: number overflow parsing '1e400'"}) {
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
    }
    // The total catches an error beyond the four looked for above, which the searches alone would
    // let pass.
    EXPECT_NE(r.output.find(": 4 errors"), std::string::npos) << r.output;
}

TEST(CommandLineTest, ValuesTheRunCannotHoldAreRefusedWithAReason) {
    std::string dir = TempDir("cli");
    std::filesystem::create_directories(dir);
    // Writes one script file into dir, which must exist by now, and hands back its path for use
    // after --input.
    auto script = [&](const char* name, const std::string& text) {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return path;
    };
    std::string garbage = script("garbage.txt", "1 down 10 10 extra\n");
    std::string nanLine = script("nan.txt", "1 down nan 10\n");
    std::string infTime = script("inf.txt", "@inf down 10 10\n");
    std::string halfFrame = script("half.txt", "3x down 10 10\n");
    // 1e30 still fits a float, so this line shows that very large finite positions are refused
    // too, in the same words as nan.
    std::string far = script("far.txt", "1 down 1e30 10\n");
    struct Case {
        std::string args;
        const char* reason;
    };
    // Each row holds arguments and a part of the message they must produce. Some numbers sit past
    // integer limits: 4294967296 is 2^32 and would become 0 if cut to 32 bits, and the long row of
    // nines does not fit 64 bits. /dev/zero can be opened but never ends, so it cannot be read to
    // its end first.
    const Case cases[] = {
        {"--frames -1", "--frames takes a whole number from 1"},
        {"--frames 99999999999999999999", "--frames takes a whole number"},
        {"--frames 12abc", "--frames takes a whole number"},
        {"--seconds -5", "--seconds takes a number"},
        {"--seconds nan", "--seconds takes a number"},
        {"--seconds inf", "--seconds takes a number"},
        {"--width abc", "--width takes a whole number"},
        {"--width 4294967296", "--width takes a whole number"},
        {"--height 0", "--height takes a whole number"},
        {"--scene abc", "--scene takes a whole number"},
        {"--cohort Bogus", "--cohort takes none, NoBalancing"},
        {"--input " + dir, "not a readable file"},
        {"--input /dev/zero", "not a readable file"},
        {"--input " + garbage, "line 1: expected <frame> down|move|up <x> <y>"},
        {"--input " + nanLine, "line 1: the position must be two finite numbers"},
        {"--input " + far, "line 1: the position must be two finite numbers"},
        {"--input " + infTime, "line 1: bad time"},
        {"--input " + halfFrame, "line 1: bad frame"},
    };
    for (const Case& c : cases) {
        GameRun r = RunGame("--headless --data " + dir + "/data " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.args << "\n" << r.output;
    }
}

// The shell's options and the game's own (declared before parsing) all show, each with a line
// of help; a mistyped option points at the list instead of printing it.
TEST(CommandLineTest, HelpListsEveryOptionWithOneLineEach) {
    GameRun help = RunGame("--help");
    EXPECT_EQ(help.status, 0) << help.output;
    for (const char* option :
         {"--headless", "--frames N", "--input FILE", "--level N", "--autoplay", "--sloppy",
          "--levels A-B", "--scene-file PATH", "--publisher", "--os android|ios",
          "--pose-copy NAME", "--pose-frame N", "--width W", "--check-assets",
          "--analytics-report"})
        EXPECT_NE(help.output.find("  " + std::string(option)), std::string::npos) << option;
    size_t lines = 0, start = 0;
    for (size_t end; (end = help.output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = help.output.substr(start, end - start);
        if (line.rfind("  --", 0) != 0) continue;
        ++lines;
        // Name and value, padding, then the help text.
        size_t gap = line.find("  ", 2);
        // The search for two spaces starts at index 2, past the indentation. In "  --frames N
        // text" the single space before N doesn't match, so the gap begins after the value name.
        ASSERT_NE(gap, std::string::npos) << "no help on: " << line;
        EXPECT_NE(line.find_first_not_of(' ', gap), std::string::npos) << line;
    }
    EXPECT_GE(lines, 25u) << help.output;
    GameRun wrong = RunGame("--frobnicate");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("--help lists the options"), std::string::npos) << wrong.output;
    EXPECT_EQ(wrong.output.find("--headless"), std::string::npos) << "the list is for --help";
}

TEST(InputScriptTest, AScriptOverTheSizeLimitIsRefusedWithoutReadingItAll) {
    std::string dir = TempDir("big");
    std::filesystem::create_directories(dir);
    std::string path = dir + "/big.txt";
    // The comma expression creates an empty file, closes it and then yields path, as resize_file
    // needs a file that exists. It grows to 64 MiB, 67108864 bytes, without the test writing them.
    std::filesystem::resize_file((std::fclose(std::fopen(path.c_str(), "w")), path),
                                 std::uintmax_t{64} * 1024 * 1024);
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Load(path, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(InputScriptTest, EventsArriveAtTheirFrameOrTimeInFileOrder) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("# a drag\n2 down 10 20\n3 move 15 25\n@0.1 up 15 25\n", error))
        << error;
    Input input;
    script.Feed(input, 1, 0.0);
    input.BeginFrame();
    EXPECT_FALSE(input.pointerHeld());
    script.Feed(input, 2, 1 / 30.0);
    input.BeginFrame();
    EXPECT_TRUE(input.pointerDown());
    // The release waits for 0.1 s, so at 0.05 s only the move of frame 3 is delivered; at 0.11 s
    // it is due, whatever the frame number.
    script.Feed(input, 3, 0.05);
    input.BeginFrame();
    EXPECT_FALSE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(15, 25));
    script.Feed(input, 7, 0.11);
    input.BeginFrame();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_TRUE(script.finished());

    InputScript bad;
    EXPECT_FALSE(bad.Parse("1 press 3 4\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(InputScriptTest, KeyLinesNameTheKeyWithItsSpacesAndNeedAName) {
    InputScript script;
    std::string error;
    // The name runs to the end of the line: the space inside "AC Back" stays, the two after it are
    // dropped.
    ASSERT_TRUE(script.Parse("4 key Escape\n@0.5 key AC Back  \n5 down 1 2\n", error)) << error;
    ASSERT_EQ(script.entries().size(), 3u);
    EXPECT_EQ(script.entries()[0].key, "Escape");
    EXPECT_EQ(script.entries()[0].frame, 4);
    EXPECT_EQ(script.entries()[1].key, "AC Back");
    EXPECT_TRUE(script.entries()[1].atTime);
    EXPECT_TRUE(script.entries()[2].key.empty()) << "pointer lines stay pointer events";
    InputScript bad;
    EXPECT_FALSE(bad.Parse("3 key\n", error));
    EXPECT_NE(error.find("line 1: expected <frame> key <name>"), std::string::npos) << error;
}

// The press is reported by the first BeginFrame and the release held back for the second, so code
// that polls once a frame sees both edges.
TEST(InputScriptTest, APressAndReleaseInOneFrameCountAsThePressOnly) {
    Input input;
    input.Queue({PointerEvent::Kind::Down, {5, 5}});
    input.Queue({PointerEvent::Kind::Up, {5, 5}});
    input.BeginFrame();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_FALSE(input.pointerUp());
    input.BeginFrame();
    EXPECT_TRUE(input.pointerUp()) << "the release arrives in the next frame";
    EXPECT_FALSE(input.pointerHeld());
}

}  // namespace
}  // namespace pg
