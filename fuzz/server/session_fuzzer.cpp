// Feeds arbitrary reads to one connection's protocol state machine over an in-memory store.
// Input: a sequence of reads, each a length byte (0: the rest of the input) and that many bytes.
#include "protocol/protocolconstants.h"
#include "protocol/streamframes.h"
#include "server/jpegcheck.h"
#include "server/memorycatalog.h"
#include "server/session.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace zanvik::server;

// One stored picture whose bytes hold the client's tags, so that downloads reach the cutting.
void storeTrickyPicture(MemoryCatalog& catalog) {
    const std::string bytes =
        "\xff\xd8\xff[/nextimgdata]ab[reqimgtitle]cd" + std::string(70000, 'p');
    catalog.store("pic",
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// In the tagged protocol every reply is one of the server's messages or a part of 1 to 60 KiB,
// never more than one segment of the connection. In the streamed mode every reply after the
// acceptance is exactly one whole frame of a kind the program reads.
void checkReplies(const Session& session, const Session::Output& out,
                  const Session::Delivery& delivery) {
    for (const auto& reply : out.replies) {
        const std::string bytes = reply.wire();
        if (session.streamed() && bytes != zanvik::protocol::streamAcceptance) {
            zanvik::protocol::FrameReader frames(zanvik::protocol::serverFrameRules);
            std::vector<zanvik::protocol::FramePiece> pieces;
            const auto all =
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            if (frames.feed(all, pieces) != all.size() || pieces.empty() || !pieces.back().ends) {
                __builtin_trap();
            }
            continue;
        }
        if (bytes.empty() || bytes.size() > downloadPartBytes ||
            bytes.size() > delivery.segmentBytes) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryCatalog catalog;
    storeTrickyPicture(catalog);
    Limits limits;
    limits.maxPictureBytes = 20000;
    limits.maxPicturePixels = 4096;
    Session session(catalog, limits);
    std::span<const std::uint8_t> input(data, size);
    while (!input.empty()) {
        const std::size_t length =
            input[0] == 0 ? input.size() - 1 : std::min<std::size_t>(input[0], input.size() - 1);
        // The length byte also picks what the connection reports: a small or a loopback MSS,
        // everything acknowledged or not.
        const Session::Delivery delivery{(input[0] & 2) != 0 ? 536u : 65483u, (input[0] & 1) != 0};
        auto out = session.consume(input.subspan(1, length), delivery);
        checkReplies(session, out, delivery);
        if (out.waitForTitle && (input[0] & 4) != 0) {
            out = session.titleWaitOver(delivery);
            checkReplies(session, out, delivery);
        }
        while (out.pictureToCheck && !out.refusal) {
            out = session.checkFinished(jpegFault(*out.pictureToCheck, limits.maxPicturePixels),
                                        delivery);
            checkReplies(session, out, delivery);
        }
        if (out.refusal) {
            break; // the connection would be closed here
        }
        input = input.subspan(1 + length);
    }
    return 0;
}
