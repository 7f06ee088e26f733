// The picture on the clipboard on Windows: CF_BITMAP owned by the given window, readable after
// the call; no picture empties the clipboard; a clipboard held open by another window keeps what
// it had. Needs a display (Wine on an X server).
#include "foundation/pictures/decodepicture.h"
#include "foundation/services/bmpfile.h"
#include "foundation/services/win32/clipboardbitmap.h"
#include "tests/foundation/services/win32/desktopwindows.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zanvik {
namespace {

using testing::ColourWindow;

// Builds a 3 x 2 picture with six opaque pixels whose colours depend on seed. For example, seed 7
// and pixel 0 give 0xFF070E15. Different seeds give different pictures.
Bitmap testPicture(std::uint32_t seed) {
    Bitmap picture{3, 2, {}};
    for (std::uint32_t i = 0; i < 6; ++i) {
        picture.pixels.push_back(0xFF000000U | ((seed * 0x10203U + i * 0x332211U) & 0xFFFFFFU));
    }
    return picture;
}

// The pixels (0xRRGGBB, top row first) of the bitmap on the clipboard; none when it holds no
// bitmap.
std::optional<std::vector<std::uint32_t>> clipboardPixels(std::int32_t width, std::int32_t height) {
    // Opening fails while another window holds the clipboard. That case gives nullopt, the same as
    // having no bitmap.
    if (::OpenClipboard(nullptr) == 0) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint32_t>> pixels;
    const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (bitmap != nullptr) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height asks GetDIBits for rows top first, matching the order of Bitmap
        // pixels.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> read(static_cast<std::size_t>(width) * height);
        const HDC screen = ::GetDC(nullptr);
        // Only a read of every row counts; a partial read leaves pixels empty.
        if (::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), read.data(), &info,
                        DIB_RGB_COLORS) == height) {
            for (std::uint32_t& pixel : read) {
                pixel &= 0xFFFFFFU;
            }
            pixels = read;
        }
        ::ReleaseDC(nullptr, screen);
    }
    ::CloseClipboard();
    return pixels;
}

// Alpha is dropped so the colours compare equal to the masked clipboard pixels.
std::vector<std::uint32_t> colours(const Bitmap& picture) {
    std::vector<std::uint32_t> rgb;
    for (const std::uint32_t pixel : picture.pixels) {
        rgb.push_back(pixel & 0xFFFFFFU);
    }
    return rgb;
}

TEST(ClipboardBitmap, ThePictureBecomesABitmapOwnedByTheWindow) {
    const ColourWindow owner(nullptr, RECT{0, 0, 50, 50}, RGB(1, 2, 3));
    const Bitmap picture = testPicture(7);
    // The bytes go through the decoder, as the designer's capture does.
    services::putPictureOnClipboard(owner.get(), decodePicture(encodeBmp24(picture)));
    EXPECT_EQ(::GetClipboardOwner(), owner.get());
    EXPECT_NE(::IsClipboardFormatAvailable(CF_BITMAP), 0);
    EXPECT_EQ(clipboardPixels(3, 2), colours(picture));
}

TEST(ClipboardBitmap, NoPictureEmptiesTheClipboard) {
    const ColourWindow owner(nullptr, RECT{0, 0, 50, 50}, RGB(1, 2, 3));
    services::putPictureOnClipboard(owner.get(), testPicture(1));
    // The second call, with no picture, must leave the clipboard with no format at all.
    services::putPictureOnClipboard(owner.get(), std::nullopt);
    ASSERT_NE(::OpenClipboard(nullptr), 0);
    EXPECT_EQ(::CountClipboardFormats(), 0);
    ::CloseClipboard();
}

// Another window of another thread holds the clipboard open until it is let go.
class ClipboardHolder final {
public:
    // The holder window lives on its own thread for the whole hold. The constructor waits, for at
    // most 10 seconds, until that thread reports that it tried to open the clipboard.
    ClipboardHolder()
        : thread_([this] {
              const ColourWindow holder(nullptr, RECT{0, 0, 20, 20}, RGB(9, 9, 9));
              const bool opened = ::OpenClipboard(holder.get()) != 0;
              std::unique_lock lock(mutex_);
              opened_ = opened;
              holding_ = true;
              changed_.notify_all();
              // The wait releases the mutex, so the destructor can set letGo_. The clipboard is
              // closed only if it was opened.
              changed_.wait_for(lock, std::chrono::seconds(10), [this] { return letGo_; });
              if (opened) {
                  ::CloseClipboard();
              }
          }) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return holding_; });
    }
    // letGo_ is set under the lock and the thread is joined. The clipboard is closed before join
    // returns, so later reads can open it.
    ~ClipboardHolder() {
        {
            const std::lock_guard lock(mutex_);
            letGo_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    // opened_ is written by the holder thread, so it is read under the lock. The constructor has
    // already waited for holding_, unless the wait timed out.
    bool opened() {
        const std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool holding_ = false;
    bool letGo_ = false;
    std::thread thread_;
};

TEST(ClipboardBitmap, AClipboardHeldOpenElsewhereKeepsWhatItHad) {
    const ColourWindow owner(nullptr, RECT{0, 0, 50, 50}, RGB(1, 2, 3));
    const Bitmap before = testPicture(3);
    services::putPictureOnClipboard(owner.get(), before);
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        // This call comes while the clipboard is held open elsewhere, so the check after the block
        // expects the earlier picture to remain.
        services::putPictureOnClipboard(owner.get(), testPicture(4));
    }
    EXPECT_EQ(clipboardPixels(3, 2), colours(before));
}

} // namespace
} // namespace zanvik
