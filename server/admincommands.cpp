/*
 * Carries out the admin commands against a PictureCatalog, with runAdminCommand choosing a handler
 * by the command word and passing it its first argument as a title or folder. Titles are kept in
 * the store as GBK bytes and are shown or taken as UTF-8, converted each way with utf8FromGbk and
 * gbkFromUtf8. Import puts each .jpg of a folder through the title, size and JPEG checks before
 * storing it, and export writes each stored picture to a file named after its title. A handler
 * reports each problem to err and keeps going, then returns 1 if any problem came up.
 */
#include "server/admincommands.h"

#include "foundation/values/gbkcodec.h"
#include "server/jpegcheck.h"
#include "server/titlecheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zanvik::server {
namespace {

namespace fs = std::filesystem;

int listTitles(PictureCatalog& store, std::ostream& out, std::ostream& err) {
    const auto entries = store.entries();
    if (!entries) {
        err << "the store cannot be read\n";
        return 1;
    }
    for (const auto& entry : *entries) {
        // One line per picture: its size in bytes, a tab, then its title turned back into UTF-8.
        out << entry.size << '\t' << utf8FromGbk(Text(entry.title)) << '\n';
    }
    return 0;
}

int deleteTitle(PictureCatalog& store, const std::string& titleUtf8, std::ostream& out,
                std::ostream& err) {
    const Text title = gbkFromUtf8(titleUtf8);
    // A false result from remove is reported as the title not being in the store.
    if (!store.remove(title.bytes())) {
        err << "no picture titled \"" << titleUtf8 << "\"\n";
        return 1;
    }
    out << "deleted \"" << titleUtf8 << "\"\n";
    return 0;
}

int importFolder(PictureCatalog& store, const Limits& limits, const fs::path& folder,
                 std::ostream& out, std::ostream& err) {
    std::error_code error;
    fs::directory_iterator files(folder, error);
    if (error) {
        err << "cannot read " << folder.string() << ": " << error.message() << '\n';
        return 1;
    }
    int faults = 0;
    // Anything that is not a regular file, or whose extension is not exactly .jpg or .JPG, is
    // passed over without a message, so a name like x.jpeg is never imported.
    for (const auto& file : files) {
        const auto path = file.path();
        if (!file.is_regular_file(error) ||
            (path.extension() != ".jpg" && path.extension() != ".JPG")) {
            continue;
        }
        const std::string nameUtf8 = path.stem().string();
        const Text title = gbkFromUtf8(nameUtf8);
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::optional<std::string> fault;
        // A name that GBK cannot hold does not convert back to the same UTF-8. It is refused here
        // instead of being stored under a changed title.
        if (utf8FromGbk(title) != nameUtf8) {
            fault = "has characters that GBK cannot hold";
        } else if (auto titleProblem = titleFault(title.bytes(), limits.maxTitleBytes)) {
            fault = "title " + *titleProblem;
        } else if (bytes.size() > limits.maxPictureBytes) {
            fault = "is larger than " + std::to_string(limits.maxPictureBytes) + " bytes";
        } else if (auto pictureProblem =
                       jpegFault(bytes, limits.maxPicturePixels, limits.maxJpegScans)) {
            fault = *pictureProblem;
        } else if (store.store(title.bytes(), bytes) != PictureCatalog::StoreResult::stored) {
            fault = "was not stored: the title is taken or the store failed";
        }
        if (fault) {
            err << path.string() << ": " << *fault << '\n';
            ++faults;
        } else {
            out << "imported \"" << nameUtf8 << "\" (" << bytes.size() << " bytes)\n";
        }
    }
    // A refused file does not stop the rest, so three imports and one refusal still give exit code
    // 1.
    return faults == 0 ? 0 : 1;
}

int exportFolder(PictureCatalog& store, const fs::path& folder, std::ostream& out,
                 std::ostream& err) {
    std::error_code error;
    // The error from create_directories is not looked at here; a folder that cannot be made shows
    // up as each write below failing.
    fs::create_directories(folder, error);
    int faults = 0;
    const bool whole =
        store.forEachPicture([&](std::string_view title, std::span<const std::uint8_t> bytes) {
            // Stored titles passed the title check, so each is a plain file name.
            const auto path = folder / (utf8FromGbk(Text(title)) + ".jpg");
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            file.close();
            if (!file) {
                err << "cannot write " << path.string() << '\n';
                ++faults;
            } else {
                out << "exported " << path.string() << '\n';
            }
            return true;
        });
    // whole is false when the store reports a failure before it has gone through every picture.
    if (!whole) {
        err << "the store failed before every picture was exported\n";
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}

} // namespace

int runAdminCommand(const Options& options, PictureCatalog& store, std::ostream& out,
                    std::ostream& err) {
    if (options.command == "list") {
        return listTitles(store, out, err);
    }
    if (options.command == "delete") {
        // at(0) throws std::out_of_range when the command came with no argument.
        return deleteTitle(store, options.arguments.at(0), out, err);
    }
    if (options.command == "import") {
        return importFolder(store, options.limits, options.arguments.at(0), out, err);
    }
    if (options.command == "export") {
        return exportFolder(store, options.arguments.at(0), out, err);
    }
    err << "unknown command " << options.command << '\n';
    // Code 2 tells an unknown command apart from a known one that ran with faults, which gives 1.
    return 2;
}

} // namespace zanvik::server
