#pragma once
// Where the tests find the checkout's folders and the game. Only TestPaths.cpp is compiled with
// them: a path on every test's command line would make each test's object differ from one
// clone of the checkout to the next, and the compiler cache would miss them all.
namespace pg::test {

const char* AssetsPath();
const char* TestDataPath();
const char* SourcesPath();
const char* BinaryPath();

}  // namespace pg::test
