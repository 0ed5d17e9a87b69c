#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pg::test {

// A fresh folder for one test's stored settings, named after the test so parallel runs of
// the suite keep apart.
inline std::filesystem::path FreshStoreFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   (prefix + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// No store in the folder was moved aside as broken.
inline bool NothingMovedAside(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".broken-") != std::string::npos) return false;
    }
    return true;
}

}  // namespace pg::test
