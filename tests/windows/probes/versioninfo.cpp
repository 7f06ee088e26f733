// versioninfo PROGRAM.exe: prints what a Windows program's resources say about it, one
// "name=value" line each: its product name, file version and product version (from the
// version resource's first translation) and how many icons it carries. Exit code 1 when the
// program has no version resource.
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct Translation {
    WORD language;
    WORD codePage;
};

std::string stringValue(const std::vector<char>& block, const Translation& translation,
                        const char* name) {
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation.language,
                  translation.codePage, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length) || length == 0) {
        return "";
    }
    return static_cast<const char*>(value);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: versioninfo PROGRAM.exe\n");
        return 2;
    }
    const DWORD size = GetFileVersionInfoSizeA(argv[1], nullptr);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, block.data())) {
        std::fprintf(stderr, "%s has no version resource\n", argv[1]);
        return 1;
    }
    void* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translations, &length) ||
        length < sizeof(Translation)) {
        std::fprintf(stderr, "%s names no translation\n", argv[1]);
        return 1;
    }
    const Translation first = *static_cast<const Translation*>(translations);
    std::printf("ProductName=%s\n", stringValue(block, first, "ProductName").c_str());
    std::printf("FileVersion=%s\n", stringValue(block, first, "FileVersion").c_str());
    std::printf("ProductVersion=%s\n", stringValue(block, first, "ProductVersion").c_str());
    std::printf("Icons=%u\n", ExtractIconExA(argv[1], -1, nullptr, nullptr, 0));
    return 0;
}
