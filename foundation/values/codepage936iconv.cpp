#include "foundation/values/codepage936.h"

#include <array>
#include <iconv.h>

// The Linux converter: glibc's iconv "CP936", which maps 0x80 to the euro sign as Windows does.
namespace zanvik {
namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter final {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole unit (a character); false when iconv refuses any part of it.
    bool convert(std::string_view in, std::string& out) {
        if (!valid()) {
            return false;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        std::array<char, 16> buffer{};
        char* inPointer = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPointer = buffer.data();
        std::size_t outLeft = buffer.size();
        if (iconv(handle_, &inPointer, &inLeft, &outPointer, &outLeft) ==
                static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return false;
        }
        if (iconv(handle_, nullptr, nullptr, &outPointer, &outLeft) ==
            static_cast<std::size_t>(-1)) {
            return false;
        }
        out.append(buffer.data(), static_cast<std::size_t>(outPointer - buffer.data()));
        return true;
    }

private:
    iconv_t handle_;
};

} // namespace

// A descriptor has state: each thread keeps one per direction, opened on its first use.
bool appendUtf8FromCodePage936(std::string_view character, std::string& out) {
    thread_local Converter converter("UTF-8", "CP936");
    return converter.convert(character, out);
}

bool appendCodePage936FromUtf8(std::string_view character, std::string& out) {
    thread_local Converter converter("CP936", "UTF-8");
    return converter.convert(character, out);
}

} // namespace zanvik
