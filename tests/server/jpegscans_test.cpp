// Counting a JPEG's scans without decoding it, and the check refusing a picture of too many.
#include "server/jpegcheck.h"
#include "server/jpegscans.h"
#include "tests/server/testpictures.h"

#include <gtest/gtest.h>

namespace zanvik::server {
namespace {

// Views the string's own bytes as unsigned without copying, so the span is good only while that
// string lives.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A real JPEG with its one scan (the start-of-scan segment and its data) repeated to `scans`.
std::string withScans(const std::string& jpeg, int scans) {
    // The first start-of-scan marker and the last end-of-image marker bound one scan: its header
    // segment plus its entropy-coded data.
    const auto start = jpeg.find("\xff\xda");
    const auto end = jpeg.rfind("\xff\xd9");
    const std::string scan = jpeg.substr(start, end - start);
    // Everything before the first scan (the start of the image and the tables) is kept once; only
    // the scan is repeated.
    std::string result = jpeg.substr(0, start);
    for (int i = 0; i < scans; ++i) {
        result += scan;
    }
    // The end-of-image marker closes the result, so with scans = 150 the bytes hold 150
    // start-of-scan segments.
    return result + jpeg.substr(end);
}

TEST(JpegScans, CountsScansWithoutDecoding) {
    const std::string jpeg = testing::makeJpeg(64, 64);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t scans;
    } rows[] = {
        {"a baseline JPEG", jpeg, 1},
        {"many scans", withScans(jpeg, 150), 150},
        {"a stuffed FF and a restart marker inside the data are data",
         withScans(jpeg, 1).insert(jpeg.rfind("\xff\xd9"), std::string("\xff\x00\xff\xd3", 4)), 1},
        {"cut inside a segment's length", jpeg.substr(0, 21), 0},
        {"no markers at all", std::string("\xff\xd8garbage", 9), 0},
        {"a length below 2 stops the walk", std::string("\xff\xd8\xff\xe0\x00\x01\xff\xda", 8), 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(jpegScanCount(bytesOf(row.bytes)), row.scans) << row.name;
    }
}

TEST(JpegScans, TheCheckRefusesTooManyScansBeforeDecoding) {
    const std::string jpeg = testing::makeJpeg(64, 64);
    // A baseline picture has exactly one scan, so a limit of 1 and a pixel limit of exactly 64 x
    // 64 both pass.
    EXPECT_FALSE(jpegFault(bytesOf(jpeg), 64 * 64, 1).has_value());
    // 101 scans against a limit of 100 is one over, the smallest count that trips the check.
    const auto fault = jpegFault(bytesOf(withScans(jpeg, 101)), 64 * 64, 100);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(*fault, "has 101 scans, more than 100");
}

} // namespace
} // namespace zanvik::server
