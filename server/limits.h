#pragma once

#include "foundation/pictures/picturelimits.h"
#include "protocol/titlerule.h"
#include "server/jpegcheck.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace zanvik::server {

// Every limit of the server, with its default and the reason for it. Each one has a command-line
// flag (see options.cpp); the tests run the server with tiny values to trip each limit quickly.
struct Limits {
    // The largest picture an upload may carry. Phone photos saved as JPEG stay well below it;
    // a download of this size is 256 parts of `downloadPartBytes`.
    std::size_t maxPictureBytes = 8 * 1024 * 1024;
    // The longest title in bytes (GBK). 120 GBK bytes become at most 180 bytes of UTF-8, so the
    // title plus ".jpg" stays a valid file name (255 bytes) in every client's cache folder.
    std::size_t maxTitleBytes = protocol::maxTitleBytes;
    // The largest picture in pixels: what the desktop program's decoders accept, since a picture
    // the clients cannot show is not worth storing. It also bounds the memory of the content
    // check (4 bytes per pixel, one upload at a time).
    std::int64_t maxPicturePixels = maximumPicturePixels;
    // The most scans a JPEG may have: a progressive JPEG has about ten, and each scan makes the
    // check go over the whole picture again, so a picture of hundreds would keep a core busy for
    // many seconds.
    std::size_t maxJpegScans = maximumJpegScans;
    // Connections served at once; a connection beyond it is closed at once. Each idle
    // connection costs a few kilobytes, so the default fits in well under 100 MB.
    std::size_t maxConnections = 12000;
    // Connections from one client address at once, so that one machine cannot take every
    // connection. A member's Zanvik holds one; a group behind one NAT address holds one each.
    std::size_t maxConnectionsPerAddress = 256;
    // A connection that sends nothing for this long is closed. A battle-mode window stays open
    // beside a chat all day, so this is hours; clients that are gone are found much sooner by
    // TCP keepalive (below).
    std::chrono::milliseconds idleTimeout = std::chrono::hours(12);
    // Bytes of all uploads in progress together (their pictures as received so far), so that
    // many slow uploads cannot exhaust the server's memory; an upload that would pass it is
    // refused. Room for 32 uploads of the largest picture.
    std::size_t maxUploadBytesInProgress = 256 * 1024 * 1024;
    // The most bytes one reply may hold, on top of the connection's own segment size; 0: no cap.
    // Behind a TCP proxy the server sees the proxy's segment size, not the client's path, so
    // deployments behind one set it to a segment every client path carries (1360).
    std::size_t maxReplyBytes = 0;
    // Bytes a connection may hold received but not yet consumed, this read included: the largest
    // honest message is one upload chunk (2000 bytes) or a title request, far below this. Below
    // about 4 KiB it refuses honest uploads; the tests set it that low on purpose.
    std::size_t maxBufferedBytes = 64 * 1024;

    // --- fair shares: what one client address may take of what all clients share ---

    // Bytes that the uploads in progress from one address may hold together, out of
    // maxUploadBytesInProgress: four of the largest pictures at once. Without it, 32 stalled
    // uploads from one machine would hold the whole budget and every other upload be refused.
    std::size_t maxUploadBytesInProgressPerAddress = 32 * 1024 * 1024;
    // A connection in the middle of an exchange (a message cut short, an upload between its
    // title and its end, a download before its end tag) that sends nothing for this long is
    // closed. Every honest client answers at once, so seconds are plenty; an idle connection
    // with nothing half-sent stays for idleTimeout.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    // Replies that one read may ask for: an honest client sends one message at a time, and at
    // most a few meet in one read. Beyond it the connection is refused, so that one read of
    // thousands of requests costs neither thousands of look-ups nor thousands of queued replies.
    std::size_t maxRepliesPerRead = 16;
    // Bytes of pictures that downloads in progress hold in memory, all of them together (a
    // picture that several connections download counts once) and from one address (each of its
    // downloads counts). A download that would pass either is refused. A download ends within
    // stallTimeout when its client stops asking for parts.
    std::size_t maxDownloadBytesHeld = 512 * 1024 * 1024;
    std::size_t maxDownloadBytesHeldPerAddress = 64 * 1024 * 1024;
    // Content checks that may run or wait at once, all together and from one address. Most
    // take milliseconds; the worst (64 megapixels, many scans) a second or more of a core. An
    // upload that would pass either is refused after its end instead of waiting behind a flood,
    // so the wait for a check stays bounded. A group behind one address may upload in a burst
    // (the load test sends 67 at once), hence the room per address.
    std::size_t maxChecksWaiting = 96;
    std::size_t maxChecksWaitingPerAddress = 48;
    // Pictures and bytes that one address may store per hour. A group behind one NAT address
    // shares them; no group that trades pictures by hand comes near, a script filling the store
    // does.
    std::size_t maxStoredPerAddressPerHour = 200;
    std::size_t maxStoredBytesPerAddressPerHour = 256 * 1024 * 1024;
    // Unknown titles that requests from one address may retire per hour (see server/README.md,
    // "Unknown title"). An honest gallery asks for an unknown title only after a picture was
    // deleted or a list was stale; beyond the rate a title is answered the same, not retired.
    std::size_t maxRetiresPerAddressPerHour = 100;
    // The size of the whole store; an upload that would pass it is refused ("the store is
    // full") instead of filling the disk. 0: no cap.
    std::uint64_t maxStoreBytes = 64ULL * 1024 * 1024 * 1024;
    // The longest the event loop waits for the database on one statement: SQLite's wait for an
    // admin command's lock, PostgreSQL's statement time-out. Against a database that is slow or
    // gone this is what every client waits at most; the message that needed it closes.
    std::chrono::milliseconds databaseTimeout = std::chrono::seconds(2);
    // Behind a load balancer every connection comes from the balancer's address. With this set
    // (flag --proxy-protocol) each connection must start with a PROXY protocol v2 header
    // (HAProxy's send-proxy-v2), within stallTimeout, and the client address it names is the
    // one every per-address limit counts. Off by default: a client could otherwise name any
    // address it likes.
    bool proxyProtocol = false;
    // On SIGTERM the server waits for the content checks under way (a second or two each) so
    // that it ends cleanly; after this long it ends anyway, with exit code 1. A second SIGTERM
    // ends it at once.
    std::chrono::milliseconds shutdownWait = std::chrono::seconds(10);
};

// TCP keepalive on every connection: a quiet connection is probed after keepAliveIdle, then
// every keepAliveInterval, and closed after keepAliveProbes unanswered probes, so a client that
// vanished is found within about 3 minutes. Data sent and unacknowledged for
// unacknowledgedTimeout closes the connection too.
inline constexpr std::chrono::seconds keepAliveIdle{60};
inline constexpr std::chrono::seconds keepAliveInterval{20};
inline constexpr int keepAliveProbes = 6;
inline constexpr std::chrono::milliseconds unacknowledgedTimeout{3 * 60 * 1000};

// Threads that check the content of finished uploads (a 64-megapixel JPEG takes about a second
// and 256 MB to decode), away from the thread that serves every connection. Two keep memory
// bounded while a burst of uploads waits its turn.
inline constexpr int uploadCheckThreads = 2;

// Fixed choices of the protocol that are not limits a user tunes.
//
// The largest download part. Each part is also cut to one TCP segment of its connection (the
// current send MSS), since the client takes every arrival as one whole part: over loopback
// (MSS 65483) this size holds and 1 MiB takes 18 round trips; over an Ethernet path (MSS 1448)
// a part is 1448 bytes and 1 MiB takes 725. See server/README.md, "Delivery".
inline constexpr std::size_t downloadPartBytes = 60 * 1024;
// The tagged protocol's title list is cut, at a title's end, to this many bytes, and further to
// one segment of the connection, for the same reason: that client takes it as one arrival or not
// at all. The streamed mode sends every title.
inline constexpr std::size_t maxTitleListBytes = 32 * 1024;
// How long a message's title may still be on its way before it is taken as it stands: an upload
// title that ends what has arrived always waits this long for quiet (nothing follows it until
// it is answered, so more bytes can only be its rest); a picture request waits when nothing of
// its title came, when it ends inside a character or a tag, or when no picture is stored under
// what came. Long against the gaps between the pieces of one send on any real path (a
// retransmitted piece aside), short for a person.
inline constexpr std::chrono::milliseconds titleWait{60};
// After a reply that must not join the one before it (a title list after an end tag), the
// connection waits until the client's kernel has acknowledged everything sent, and then this
// long, so that a client with a busy UI thread has read the earlier reply first. Counted on top
// of the connection's smoothed round-trip time.
inline constexpr std::chrono::milliseconds quietAfterAcknowledged{20};
// The longest such wait in all; after it the reply goes anyway.
inline constexpr std::chrono::milliseconds maxQuietWait{2000};
// Memory for recently downloaded pictures, so that a popular picture is not read from the
// database for every client; a picture larger than a quarter of it is never kept.
inline constexpr std::size_t pictureCacheBytes = 64 * 1024 * 1024;
// How many titles of requested pictures that the store does not hold are remembered (see
// server/README.md, "Unknown titles"), so that the table cannot grow without end.
inline constexpr std::size_t maxRetiredTitles = 100000;

} // namespace zanvik::server
