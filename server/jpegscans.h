#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zanvik::server {

// How many scans (start-of-scan markers, FF DA) the JPEG's bytes hold, counted by walking its
// markers and skipping each scan's entropy-coded data, in one pass without decoding anything.
// A progressive JPEG has a scan per refinement, about ten in practice; each scan makes the
// decoder go over the whole picture again, so a picture of many scans costs many decodes.
// Counting stops at the end marker or where the bytes stop making sense (the decoder then judges
// them).
std::size_t jpegScanCount(std::span<const std::uint8_t> bytes);

} // namespace zanvik::server
