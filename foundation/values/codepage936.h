#pragma once

#include <string>
#include <string_view>

namespace zanvik {

// One character converted between code page 936 (GBK) and UTF-8 by the system's own converter:
// glibc's iconv "CP936" on Linux (codepage936iconv.cpp), Windows' code page 936 itself on
// Windows (codepage936win32.cpp).
//
// Each appends the converted character to out and returns true, or leaves out as it was and
// returns false when the converter refuses any part of the input (an unassigned pair, a lone
// lead byte, a character GBK cannot hold, bytes that are not UTF-8) or is not available. The
// input is one whole character: a byte below 0x80, 0x80, a two-byte pair, or one UTF-8
// sequence. Safe from any thread.
bool appendUtf8FromCodePage936(std::string_view character, std::string& out);
bool appendCodePage936FromUtf8(std::string_view character, std::string& out);

} // namespace zanvik
