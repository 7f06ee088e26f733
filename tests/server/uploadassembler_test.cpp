/*
 * Tests UploadAssembler, which takes the reads that follow "[img]" and must tell chunk bytes from
 * the end tag however TCP splits or joins them. The table test feeds each row's reads in order to
 * a fresh assembler. After every read it compares the number of answers. At the end it checks the
 * final state, any bytes left over after the end tag and the assembled picture. A second test
 * checks that reads after completion change nothing.
 */
#include "server/uploadassembler.h"
#include "tests/support/byteview.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik::server {
namespace {

using State = UploadAssembler::State;

using ::zanvik::testing::bytesOf;

// Cycles through 23 consecutive characters from first, so the bytes never contain '[' and cannot
// form a tag by accident; pattern(3) is "abc".
std::string pattern(std::size_t size, char first = 'a') {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>(first + i % 23);
    }
    return bytes;
}

// Each row is the reads the server sees after "[img]", with the answers it must give to each
// and the picture it must end with. The client sends a chunk only after an answer; TCP may
// split a chunk into several reads, or join the rest of a chunk with the next message.
struct Row {
    const char* name;
    std::vector<std::string> reads;
    // One entry per read: how many answers the assembler reports for that read; 0 where a read
    // only finishes a chunk or carries the end tag.
    std::vector<int> answers;
    State end;
    std::string picture;
};

TEST(UploadAssembler, TellsChunksFromTheEndTag) {
    const std::string full = pattern(2000);
    const std::string short1 = pattern(1, 'q');
    // 1994 bytes plus the six-byte tag make exactly 2000, a full chunk, so its tag-like tail must
    // count as picture data.
    const std::string last6 = pattern(1994) + "[/img]";
    const Row rows[] = {
        {"empty picture", {"[/img]"}, {0}, State::complete, ""},
        {"one byte", {"x", "[/img]"}, {1, 0}, State::complete, "x"},
        {"exactly one chunk", {full, "[/img]"}, {1, 0}, State::complete, full},
        {"two chunks and one byte",
         {full, full, short1, "[/img]"},
         {1, 1, 1, 0},
         State::complete,
         full + full + short1},
        {"chunk that ends with the end tag", {last6, "[/img]"}, {1, 0}, State::complete, last6},
        {"chunk that starts with the end tag",
         {"[/img]" + pattern(1994), "[/img]"},
         {1, 0},
         State::complete,
         "[/img]" + pattern(1994)},
        {"short chunk that is a prefix of the tag",
         {"[/i", "[/img]"},
         {1, 0},
         State::complete,
         "[/i"},
        {"full chunk split in two reads",
         {full.substr(0, 1448), full.substr(1448), "[/img]"},
         {1, 0, 0},
         State::complete,
         full},
        {"split full chunk, rest joined with next chunk's start",
         {full.substr(0, 1000), full.substr(1000) + short1, "[/img]"},
         {1, 1, 0},
         State::complete,
         full + short1},
        {"short chunk split, rest joined with the end tag",
         {"abc", "def[/img]"},
         {1, 0},
         State::complete,
         "abcdef"},
        {"short chunk split, end tag of its own",
         {"abc", "def", "[/img]"},
         {1, 0, 0},
         State::complete,
         "abcdef"},
        {"end tag, then the next message in the same read",
         {full, "[/img][reqimgtitle]"},
         {1, 0},
         State::complete,
         full},
        {"short chunk, then the end tag and the next message in one read",
         {"abc", "[/img][reqimgtitle]"},
         {1, 0},
         State::complete,
         "abc"},
        {"chunk that starts with the end tag and a non-tag",
         {"[/img]x", "[/img]"},
         {1, 0},
         State::complete,
         "[/img]x"},
        {"no end yet", {full, "abc"}, {1, 1}, State::needMore, ""},
        {"larger than allowed", {full, full, full}, {1, 1, 0}, State::bad, ""},
    };
    for (const auto& row : rows) {
        // With a limit of 5000, the "larger than allowed" row reaches 6000 bytes on its third full
        // chunk, which turns the state bad with no answer.
        UploadAssembler assembler(5000);
        UploadAssembler::Step step;
        for (std::size_t i = 0; i < row.reads.size(); ++i) {
            step = assembler.consume(bytesOf(row.reads[i]));
            EXPECT_EQ(step.answers, row.answers[i]) << row.name << ", read " << i;
        }
        EXPECT_EQ(step.state, row.end) << row.name;
        // Rows are picked by name: only those whose name holds "next message" put "[reqimgtitle]"
        // after the end tag, and takeLeftover must hand it back.
        if (std::string(row.name).find("next message") != std::string::npos) {
            const auto leftover = assembler.takeLeftover();
            EXPECT_EQ(std::string(leftover.begin(), leftover.end()), "[reqimgtitle]");
        }
        // needMore and bad rows leave the expected picture empty and are not compared.
        if (row.end == State::complete) {
            EXPECT_EQ(std::string(assembler.picture().begin(), assembler.picture().end()),
                      row.picture)
                << row.name;
        }
    }
}

TEST(UploadAssembler, TakesNothingAfterTheEnd) {
    UploadAssembler assembler(100);
    ASSERT_EQ(assembler.consume(bytesOf("ab")).answers, 1);
    ASSERT_EQ(assembler.consume(bytesOf("[/img]")).state, State::complete);
    // After completion, "more" adds no bytes and gets no answer, so the picture keeps only the two
    // bytes of "ab".
    const auto after = assembler.consume(bytesOf("more"));
    EXPECT_EQ(after.state, State::complete);
    EXPECT_EQ(after.answers, 0);
    EXPECT_EQ(assembler.picture().size(), 2u);
}

} // namespace
} // namespace zanvik::server
