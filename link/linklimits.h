#pragma once

// Every limit of the image-server link, with its reason, in one place.

#include <chrono>
#include <cstddef>

namespace zanvik::link {

// The longest the TCP handshake may take before connectTo gives up. connectTo runs on the UI
// thread, so without a bound an unreachable server would freeze the window for the system's
// default (minutes); a server on the same network answers in milliseconds, and a few seconds
// leave room for a slow or distant one.
inline constexpr std::chrono::milliseconds defaultConnectTimeout{5000};

// The longest a host name lookup may take before connectTo gives up. The system resolver has no
// time-out of its own that the program can set, and a resolver that does not answer would
// freeze the window (connectTo runs on the UI thread) for as long as it retries; an answer
// from a working resolver comes in milliseconds, a slow one within a second or two.
inline constexpr std::chrono::milliseconds defaultLookupTimeout{4000};

// The most bytes read of the per-user settings file. It holds one short line; a larger file is
// no settings file of ours, and reading it whole at every connect would stall the window.
inline constexpr std::size_t maxSettingsFileBytes = 64 * 1024;

// The longest one sendBytes call may wait for the peer to make room in the send buffer. The
// protocol is lock-step and its messages are small, so a healthy server never makes a send wait;
// this bounds the freeze when the server stops reading.
inline constexpr std::chrono::milliseconds defaultSendTimeout{5000};

// The size of each read after the first one of a batch.
inline constexpr std::size_t readPieceSize = 1024;

// The most bytes one arrival carries. Far above any message of the protocol (a title list or a
// picture part); it keeps a peer that sends faster than the UI thread reads from holding that
// thread in one read loop for good. Bytes beyond it stay readable and make the next arrival.
inline constexpr std::size_t maxArrivalBytes = std::size_t{8} * 1024 * 1024;

// The longest host name that is looked up, and the longest label in it (the DNS limits).
inline constexpr std::size_t maxHostNameLength = 253;
inline constexpr std::size_t maxHostLabelLength = 63;

// The longest a streamed request (a title list, a picture, an upload's title or its end) waits
// for its answer, and a frame for its rest, before the connection is given up. Our server
// answers at once and streams at line speed; silence this long means it never will, and the
// window would otherwise stay busy for good. Long enough for a 10 MiB picture on a slow line.
inline constexpr std::chrono::milliseconds streamAnswerTimeout{20000};

struct LinkTimeouts {
    std::chrono::milliseconds lookup = defaultLookupTimeout;
    std::chrono::milliseconds connect = defaultConnectTimeout;
    std::chrono::milliseconds send = defaultSendTimeout;
};

} // namespace zanvik::link
