/*
 * Builds a progressive grayscale JPEG in memory with libjpeg: fixed-seed pixels, a hand-built scan
 * script of one DC scan plus five scans for each of the 63 AC coefficients (1 + 63 × 5 = 316),
 * then compression into a buffer libjpeg allocates, copied into the returned string and freed. The
 * same width and height always give the same bytes.
 */
#include "manyscans.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace zanvik::server::testing {

std::string manyScanJpeg(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    // A fixed seed and a linear congruential step keep the noise identical from run to run.
    unsigned state = 777;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245 + 12345;
        pixels[i] = static_cast<unsigned char>((i % static_cast<std::size_t>(width)) ^
                                               (state >> 26)); // texture in every coefficient
    }
    // The DC coefficient in one scan, then each AC coefficient first at a quarter of its
    // precision and refined bit by bit (Al 4, then 4 refinements).
    constexpr int lowBits = 4;
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k) {
        // Coefficient k alone (Ss = Se = k) with Ah 0, Al lowBits; the inner loop then refines
        // from Ah 4/Al 3 down to Ah 1/Al 0.
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, lowBits});
        for (int bit = lowBits; bit > 0; --bit) {
            scans.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
        }
    }
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 1;
    compress.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults clears any scan script, so scan_info is set after it; scans must stay
    // alive until jpeg_finish_compress, since libjpeg reads it while writing.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    compress.scan_info = scans.data();
    compress.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(compress.next_scanline) *
                               static_cast<std::size_t>(width)];
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace zanvik::server::testing
