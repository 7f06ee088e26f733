#pragma once

// A client made to the described behaviour and nothing more, to check the server (and through
// it our own client) independently of the program's code. It connects over IPv4, reads with
// ArrivalReader, and answers each arrival by the gallery's rules (end tag first, then title
// list, else a picture part: append and send one next-part request) or, for an upload, by the
// share window's rules (title accepted, then next chunk, each tested in every arrival).

#include "tests/realpath/refclient/arrivalreader.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zanvik::realpath {

struct ClientOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 11342;
    ReadPause pause;
    std::uint64_t seed = 1;
    // How long one exchange may take before it counts as stalled.
    std::chrono::milliseconds timeout{30000};
    // How long to keep listening after an exchange ends, for arrivals that should not come.
    std::chrono::milliseconds settle{0};
};

class ReferenceClient final {
public:
    explicit ReferenceClient(ClientOptions options);
    ~ReferenceClient();
    ReferenceClient(const ReferenceClient&) = delete;
    ReferenceClient& operator=(const ReferenceClient&) = delete;

    // Connects; false with error() saying why.
    bool connect();
    const std::string& error() const { return error_; }

    struct ListResult {
        bool complete = false; // one list arrival and nothing else came
        std::vector<std::string> titles;
        int otherArrivals = 0; // arrivals that were not the list (a split list shows here)
        std::string fault;
    };
    ListResult titleList();

    struct DownloadResult {
        bool finished = false;
        std::string bytes;     // downloadBuffer when the end tag finished the download
        int arrivals = 0;      // from the request to the end tag, both included
        int requests = 0;      // the picture request plus every next-part request: round trips
        int strayArrivals = 0; // arrivals during the settle time after the end tag
        std::chrono::microseconds elapsed{0}; // from the request to the end tag
        std::string fault;
    };
    DownloadResult download(const std::string& title);

    struct UploadResult {
        bool sent = false; // every chunk and the end went out and the server kept the line
        int chunks = 0;
        std::string fault;
    };
    UploadResult upload(const std::string& title, const std::string& picture);

private:
    bool send(std::string_view bytes);
    // Handles one arrival by the gallery's rules.
    void onGalleryArrival(const std::string& data);

    ClientOptions options_;
    int fd_ = -1;
    std::string error_;
    std::unique_ptr<ArrivalReader> reader_;
    // The gallery's state, named as in the program.
    std::string downloadBuffer_;
    bool downloadFinished_ = false;
    std::string finishedPicture_;
    int finishes_ = 0;
    int lists_ = 0;
    int parts_ = 0;
    int requests_ = 0;
    std::vector<std::string> titles_;
};

} // namespace zanvik::realpath
