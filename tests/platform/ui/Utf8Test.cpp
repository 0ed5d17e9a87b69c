#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Utf8.h"

namespace pg::test {
namespace {

TEST(Utf8Test, DecodesEveryLengthAndReplacesEachBadByte) {
    const uint32_t bad = 0xFFFD;
    struct Case {
        std::string text;
        std::vector<uint32_t> codePoints;
    } cases[] = {
        {"", {}},
        {"Az", {'A', 'z'}},
        {"\xc3\xa9", {0xE9}},             // two bytes
        {"\xe5\x85\xb3", {0x5173}},       // three bytes (CJK)
        {"\xf0\x9f\x8e\x89", {0x1F389}},  // four bytes (outside the BMP)
        {"a\xff!", {'a', bad, '!'}},      // a byte that never starts a sequence
        {"\x80x", {bad, 'x'}},            // a lone continuation byte
        {"\xe5\x85", {bad, bad}},         // cut short at the end
        {"\xe5x\xb3", {bad, 'x', bad}},   // a sequence broken in the middle
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.text), c.codePoints) << "for \"" << c.text << "\"";
}

}  // namespace
}  // namespace pg::test
