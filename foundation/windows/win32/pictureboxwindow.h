#pragma once

// The window of a picture box: its back colour, an optional one-pixel black border, and its
// picture (decoded by decodePicture's decoders) at its own size, stretched or fitted. GIFs with
// several frames animate on a timer of the window when the box plays animations.

#include "foundation/values/bytebuffer.h"
#include "foundation/windows/win32/dibpicture.h"
#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zanvik::win32 {

struct PictureBoxLook {
    bool border = false;
    COLORREF backColour = RGB(0, 0, 0);
    bool playAnimation = true;
};

class PictureBoxWindow final {
public:
    static constexpr const char* className = "ZanvikPictureBox";

    static HWND create(HWND parent, const Rect& place, const PictureBoxLook& look);
    static PictureBoxWindow* of(HWND window);

    explicit PictureBoxWindow(const PictureBoxLook& look);

    // Undecodable or empty bytes leave only the back colour.
    void setPicture(HWND window, const ByteBuffer& bytes);
    // Clamped into 0..2.
    void setDisplayMode(HWND window, std::int32_t mode);
    std::int32_t displayMode() const { return mode_; }
    std::size_t frameCount() const { return frames_.size(); }
    std::size_t currentFrame() const { return frame_; }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void paint(HWND window, HDC dc) const;
    void showNextFrame(HWND window);
    void startFrameTimer(HWND window) const;

    PictureBoxLook look_;
    std::int32_t mode_ = displayModeNatural;
    std::vector<DibPicture> frames_;
    std::vector<std::int32_t> delays_;
    std::int32_t loopsLeft_ = 0;
    std::size_t frame_ = 0;
};

} // namespace zanvik::win32
