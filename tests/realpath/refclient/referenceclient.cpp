/*
 * Drives the image server's wire protocol over one IPv4 TCP socket. connect() connects in blocking
 * mode, then switches the socket to non-blocking and hands it to an ArrivalReader, which every
 * exchange polls against a deadline. titleList(), download() and upload() each send a tag and then
 * read arrivals until their own ending condition or the timeout. They then keep reading for
 * options_.settle to catch arrivals that should not come. titleList() and download() route every
 * arrival through onGalleryArrival(), which keeps the shared gallery state and counters, and they
 * report differences of those counters taken before and after. upload() handles its own arrivals
 * and never touches the gallery state.
 */
#include "tests/realpath/refclient/referenceclient.h"

#include "tests/realpath/refclient/gbktext.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zanvik::realpath {
namespace {

using Clock = std::chrono::steady_clock;

// The protocol's tags, spelled out here on purpose rather than shared with the program.
constexpr std::string_view titleListTag = "[reqimgtitle]";
constexpr std::string_view pictureRequestTag = "[reqimgdata]";
constexpr std::string_view nextPartTag = "[nextimgdata]";
constexpr std::string_view endOfPictureTag = "[/nextimgdata]";
constexpr std::string_view uploadTitleTag = "[title]";
constexpr std::string_view titleAcceptedTag = "[nexttitle]";
constexpr std::string_view uploadStartTag = "[img]";
constexpr std::string_view nextChunkTag = "[nextimg]";
constexpr std::string_view endOfUploadTag = "[/img]";
// The largest upload chunk.
constexpr std::size_t chunkSize = 2000;

} // namespace

// Only stores the options. connect() must succeed before any exchange, because it creates reader_,
// which every exchange dereferences.
ReferenceClient::ReferenceClient(ClientOptions options) : options_(std::move(options)) {}

ReferenceClient::~ReferenceClient() {
    // fd_ stays set when socket() succeeded but the connect failed, so the socket is closed here
    // in that case too.
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool ReferenceClient::connect() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    // inet_pton returns 1 only for a dotted IPv4 address. Anything else, such as a host name, goes
    // to getaddrinfo, limited to IPv4 stream results, and the first result's address is used.
    if (inet_pton(AF_INET, options_.host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(options_.host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            error_ = "cannot resolve " + options_.host;
            return false;
        }
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    // The connect below blocks until it completes or fails; non-blocking mode is set only after
    // it.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
        error_ = "cannot connect to " + options_.host + ":" + std::to_string(options_.port) + ": " +
                 std::strerror(errno);
        return false;
    }
    // From here on the socket is non-blocking, as the link's is once notices are set up.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    reader_ = std::make_unique<ArrivalReader>(fd_, options_.pause, options_.seed);
    return true;
}

// A partial count is kept and the rest is sent again, and only EINTR is retried. So EAGAIN from
// the non-blocking socket, meaning a full send buffer, returns false, possibly after some bytes
// went out.
bool ReferenceClient::send(std::string_view bytes) {
    // Like the link: hand everything over without waiting; a full buffer is a failure.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error return instead of raising SIGPIPE.
        const ssize_t count = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The end tag is checked before the list tag, and anything with neither is a picture part. Every
// part, including one that arrives while titleList() waits, is appended and answered with one
// next-part request.
void ReferenceClient::onGalleryArrival(const std::string& data) {
    if (arrivalHasTag(data, endOfPictureTag)) {
        // A repeated end tag changes nothing until download() clears downloadFinished_ again, so
        // finishes_ rises once per download.
        if (!downloadFinished_) {
            downloadFinished_ = true;
            // This is a copy, so parts arriving after the end tag, which still go into
            // downloadBuffer_, cannot change the finished picture.
            finishedPicture_ = downloadBuffer_;
            ++finishes_;
        }
    } else if (arrivalHasTag(data, titleListTag)) {
        // A later list replaces the earlier titles rather than adding to them.
        titles_ = titlesOf(data);
        ++lists_;
    } else {
        downloadBuffer_ += data;
        send(nextPartTag);
        ++requests_;
        ++parts_;
    }
}

// Example: a list split across two arrivals gives one tagged arrival (lists_ up by 1) and one
// untagged arrival, handled as a picture part. otherArrivals is then 2 - 1 = 1, and complete is
// false.
ReferenceClient::ListResult ReferenceClient::titleList() {
    ListResult result;
    const int listsBefore = lists_;
    int arrivals = 0;
    if (!send(titleListTag)) {
        result.fault = "the title-list request could not be sent";
        return result;
    }
    // The timeout covers the whole wait, not each read.
    const auto deadline = Clock::now() + options_.timeout;
    while (lists_ == listsBefore) {
        auto next = reader_->next(deadline);
        if (next.outcome != ArrivalReader::Outcome::arrival) {
            result.fault = next.outcome == ArrivalReader::Outcome::closed
                               ? "the server closed the connection before the list"
                               : "no title list came";
            return result;
        }
        ++arrivals;
        onGalleryArrival(next.bytes);
    }
    // Settling ends at the first read that brings no arrival, by timeout or close. Arrivals in
    // this window still go through onGalleryArrival and count against completeness.
    const auto settleEnd = Clock::now() + options_.settle;
    for (;;) {
        auto next = reader_->next(settleEnd);
        if (next.outcome != ArrivalReader::Outcome::arrival) {
            break;
        }
        ++arrivals;
        onGalleryArrival(next.bytes);
    }
    // titles_ holds the last list seen, so when two lists came, the second one's titles are
    // returned.
    result.titles = titles_;
    result.otherArrivals = arrivals - (lists_ - listsBefore);
    result.complete = lists_ - listsBefore == 1 && result.otherArrivals == 0;
    if (!result.complete) {
        result.fault = "the list came as " + std::to_string(lists_ - listsBefore) +
                       " list arrival(s) and " + std::to_string(result.otherArrivals) +
                       " other arrival(s)";
    }
    return result;
}

// Example: a picture in three parts followed by the end tag gives arrivals 4 and requests 4, the
// picture request plus one next-part request per part.
ReferenceClient::DownloadResult ReferenceClient::download(const std::string& title) {
    DownloadResult result;
    const int requestsBefore = requests_;
    const int finishesBefore = finishes_;
    // Cleared before the request so that the buffer holds only this picture's parts.
    downloadBuffer_.clear();
    const auto started = Clock::now();
    const bool sent = send(std::string(pictureRequestTag) + title);
    // Reset before any arrival is read, since arrivals are handled only in the loop below. A
    // leftover true would make this download's end tag ignored, and the wait would time out.
    downloadFinished_ = false;
    // Counted even when the send fails; that path returns before result.requests is set, leaving
    // it 0.
    ++requests_;
    if (!sent) {
        result.fault = "the picture request could not be sent";
        return result;
    }
    // The deadline runs from before the send, like elapsed.
    const auto deadline = started + options_.timeout;
    while (finishes_ == finishesBefore) {
        auto next = reader_->next(deadline);
        if (next.outcome != ArrivalReader::Outcome::arrival) {
            result.fault = next.outcome == ArrivalReader::Outcome::closed
                               ? "the server closed the connection during the download"
                               : "the download stalled";
            result.requests = requests_ - requestsBefore;
            return result;
        }
        ++result.arrivals;
        onGalleryArrival(next.bytes);
    }
    result.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    result.requests = requests_ - requestsBefore;
    result.finished = true;
    // Taken before the settle window, so strays there affect only strayArrivals.
    result.bytes = finishedPicture_;
    const auto settleEnd = Clock::now() + options_.settle;
    for (;;) {
        auto next = reader_->next(settleEnd);
        if (next.outcome != ArrivalReader::Outcome::arrival) {
            break;
        }
        ++result.strayArrivals;
        onGalleryArrival(next.bytes);
    }
    return result;
}

// Example with 2000-byte chunks: a 39,500-byte picture goes as 19 full chunks and one of 1,500
// bytes, so chunks is 20, and the 21st next-chunk tag is answered with the end tag.
ReferenceClient::UploadResult ReferenceClient::upload(const std::string& title,
                                                      const std::string& picture) {
    UploadResult result;
    std::string uploadBuffer = picture;
    if (!send(std::string(uploadTitleTag) + title)) {
        result.fault = "the upload title could not be sent";
        return result;
    }
    // One deadline covers the whole upload, not each arrival.
    const auto deadline = Clock::now() + options_.timeout;
    bool ended = false;
    while (!ended) {
        auto next = reader_->next(deadline);
        if (next.outcome != ArrivalReader::Outcome::arrival) {
            result.fault = next.outcome == ArrivalReader::Outcome::closed
                               ? "the server closed the connection during the upload"
                               : "the upload stalled";
            return result;
        }
        // Both tags are tested in every arrival, the title's first.
        if (arrivalHasTag(next.bytes, titleAcceptedTag)) {
            // An arrival carrying both tags therefore sends "[img]" before the first chunk.
            // Arrivals with neither tag are read and ignored.
            send(uploadStartTag);
        }
        if (arrivalHasTag(next.bytes, nextChunkTag)) {
            // substr gives an empty chunk once the buffer is used up, and that selects the end
            // tag. An empty picture therefore ends on the first next-chunk tag with chunks 0.
            const std::string chunk = uploadBuffer.substr(0, chunkSize);
            if (chunk.empty()) {
                send(endOfUploadTag);
                ended = true;
            } else {
                send(chunk);
                uploadBuffer.erase(0, chunk.size());
                ++result.chunks;
            }
        }
    }
    // After "[/img]" the server keeps the line (stored) or closes it (refused): the settle time
    // without a close counts as kept. With no settle time, only a later check can tell.
    if (options_.settle.count() == 0) {
        result.sent = true;
        return result;
    }
    // A single read decides: an arrival, a close, or the settle time running out.
    auto after = reader_->next(Clock::now() + options_.settle);
    if (after.outcome == ArrivalReader::Outcome::closed) {
        result.fault = "the server closed the connection after the upload (refused)";
        return result;
    }
    if (after.outcome == ArrivalReader::Outcome::arrival) {
        result.fault = "the server answered the end of the upload";
        return result;
    }
    result.sent = true;
    return result;
}

} // namespace zanvik::realpath
