#pragma once

namespace zanvik::protocol {

// True when the two bytes are a GBK character that the system's code page 936 converts: a lead
// byte 0x81-0xFE, a trail byte 0x40-0xFE other than 0x7F, and a pair the code page assigns (a few
// well-formed pairs such as FE50 and A2E3 map to nothing). Answered from a table built once on
// first use, so a title costs no converter per character.
bool convertibleGbkPair(unsigned char lead, unsigned char trail);

} // namespace zanvik::protocol
