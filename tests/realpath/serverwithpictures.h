#pragma once

// The image server program with a store of test pictures, for the reference client's tests.

#include "tests/server/serverprocess.h"
#include "tests/support/scratchfolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zanvik::realpath {

// How many pictures stand under long titles in every store: their list fills several segments.
constexpr int listedPictures = 124;

struct Picture {
    std::string utf8Title;
    std::string title; // GBK bytes, as on the wire
    std::string bytes;
};

// The pictures of a test, oldest first: `listedPictures` small ones under long Chinese titles,
// then one of each size, titled by its size ("线路图片1000字节"). Real JPEGs, padded after their
// end marker with noise up to the size.
std::vector<Picture> picturesOldestFirst(const std::vector<std::size_t>& sizes);
std::vector<std::string> titlesNewestFirst(const std::vector<Picture>& oldestFirst);

// zanvik-server on a free loopback port over a data folder of the test's own, holding the given
// pictures from the start (stored before it starts). Killed, and the folder removed, at the end
// of the object.
class ServerWithPictures final {
public:
    // port() is 0 when the pictures could not be stored or the server did not start.
    explicit ServerWithPictures(const std::vector<Picture>& stored);

    std::uint16_t port() const { return port_; }
    std::filesystem::path data() const { return folder_.path() / "data"; }
    // False once the server has ended, on this and every later look.
    bool running();
    std::string log() const { return server_ ? server_->log() : std::string(); }

    // Whether the title is in a title list taken over loopback, polled for up to 10 s: a picture
    // is stored once its content check has passed, shortly after its upload ends.
    bool listedSoon(const std::string& title) const;
    // Checks that the program's export command writes each picture byte for byte.
    void expectExported(const std::vector<Picture>& pictures) const;

private:
    zanvik::testing::ScratchFolder folder_{"zanvik-realpath"};
    std::unique_ptr<server::testing::ServerProcess> server_;
    std::uint16_t port_ = 0;
};

} // namespace zanvik::realpath
