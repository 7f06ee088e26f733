#pragma once

#include "foundation/values/gbkcodec.h"
#include "foundation/values/text.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace zanvik::testing {

// A fresh folder under the system's temporary folder (named after the prefix), removed with
// everything in it when the fixture ends. Throws when no folder can be made, which fails the
// test that wanted one. Paths are given both as file-system paths and as the program's GBK Text.
class ScratchFolder final {
public:
    explicit ScratchFolder(const std::string& prefix = "zanvik-test") {
#ifdef _WIN32
        // No mkdtemp: a random name, taken only when the folder did not exist before.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("cannot make a temporary folder for " + prefix);
        }
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder " + pattern);
        }
        path_ = pattern;
#endif
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const {
        return path_;
    }
    // The file-system path of a name (UTF-8) inside the folder.
    std::filesystem::path native(const std::string& utf8Name) const {
        return path_ / utf8Name;
    }
    // The same path as the program's GBK Text.
    Text text(const std::string& utf8Name) const {
        return gbkFromUtf8(native(utf8Name).string());
    }

private:
    std::filesystem::path path_;
};

} // namespace zanvik::testing
