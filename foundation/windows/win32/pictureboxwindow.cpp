/*
 * A child window that draws a decoded picture, animated frame by frame when its look allows.
 * setPicture decodes the bytes into frames with their delays and starts a timer for the current
 * frame when there are two or more frames. Each expiry moves to the next frame, sets the timer
 * again with that frame's delay, and repaints the box together with whatever overlaps it. Painting
 * fills the back colour, draws the current frame in the chosen display mode inside an optional
 * one-pixel border, and goes through buffered painting for WM_PAINT.
 */
#include "foundation/windows/win32/pictureboxwindow.h"

#include "foundation/pictures/decodepicture.h"
#include "foundation/windows/picturefit.h"
#include "foundation/windows/win32/bufferedpaint.h"
#include "foundation/windows/win32/paintbehind.h"
#include "foundation/windows/win32/windowobject.h"

#include <algorithm>
#include <memory>

namespace zanvik::win32 {
namespace {

// Frame delays below this are shown for this long, as browsers do: many GIFs say 0 or 10 ms
// and mean "as fast as is sensible".
constexpr std::int32_t shortestFrameDelayMilliseconds = 20;
// Used for any frame whose delay is 0 or less.
constexpr std::int32_t defaultFrameDelayMilliseconds = 100;
// The only timer the window sets on itself; other timer ids go to DefWindowProcA.
constexpr UINT_PTR frameTimer = 1;

} // namespace

// Without WS_VISIBLE the window is created hidden; its border is drawn by paint, not by a window
// style.
HWND PictureBoxWindow::create(HWND parent, const Rect& place, const PictureBoxLook& look) {
    return createObjectWindow(std::make_unique<PictureBoxWindow>(look), className, 0,
                              WS_CHILD | WS_CLIPSIBLINGS, "", place.left, place.top, place.width,
                              place.height, parent);
}

PictureBoxWindow* PictureBoxWindow::of(HWND window) {
    return objectOfWindow<PictureBoxWindow>(window, className);
}

PictureBoxWindow::PictureBoxWindow(const PictureBoxLook& look) : look_(look) {}

// Each call starts over: the timer is stopped and the frames, delays, position and loop count are
// reset, so bytes that do not decode leave an empty box.
void PictureBoxWindow::setPicture(HWND window, const ByteBuffer& bytes) {
    KillTimer(window, frameTimer);
    frames_.clear();
    delays_.clear();
    frame_ = 0;
    loopsLeft_ = 0;
    if (auto animation = decodeAnimation(bytes)) {
        // With playAnimation off only the first frame is kept, so the frame timer is never
        // started.
        const std::size_t kept = look_.playAnimation ? animation->frames.size() : 1;
        for (std::size_t i = 0; i < kept && i < animation->frames.size(); ++i) {
            DibPicture picture(animation->frames[i].bitmap);
            // A frame that cannot become a DIB empties the whole list, so a partly converted
            // animation is never shown.
            if (picture.null()) {
                frames_.clear();
                delays_.clear();
                break;
            }
            frames_.push_back(std::move(picture));
            delays_.push_back(animation->frames[i].delayMilliseconds);
        }
        loopsLeft_ = animation->loopCount;
    }
    if (frames_.size() > 1) {
        startFrameTimer(window);
    }
    repaintWithOverlaps(window);
}

void PictureBoxWindow::setDisplayMode(HWND window, std::int32_t mode) {
    // Modes outside 0..2 are clamped: 7 becomes 2 and -1 becomes 0.
    mode_ = std::clamp(mode, 0, 2);
    repaintWithOverlaps(window);
}

// Example: a delay of 0 becomes 100 ms, a delay of 10 becomes 20 ms, and 150 stays 150.
void PictureBoxWindow::startFrameTimer(HWND window) const {
    const std::int32_t delay =
        delays_[frame_] > 0 ? delays_[frame_] : defaultFrameDelayMilliseconds;
    SetTimer(window, frameTimer, static_cast<UINT>(std::max(delay, shortestFrameDelayMilliseconds)),
             nullptr);
}

// The timer is killed on each expiry and set again only if the animation goes on, so it fires once
// per frame.
void PictureBoxWindow::showNextFrame(HWND window) {
    KillTimer(window, frameTimer);
    if (frames_.size() < 2) {
        return;
    }
    // A loopsLeft_ of 0 or less never equals 1 and is never decremented, so the animation loops
    // forever. With 3, two wraps bring the count to 1, and the animation stops at the end of the
    // third pass.
    if (frame_ + 1 == frames_.size()) {
        if (loopsLeft_ == 1) {
            return; // the last loop has been shown; stay on its last frame
        }
        if (loopsLeft_ > 1) {
            --loopsLeft_;
        }
        frame_ = 0;
    } else {
        ++frame_;
    }
    startFrameTimer(window);
    repaintWithOverlaps(window);
}

void PictureBoxWindow::paint(HWND window, HDC dc) const {
    RECT client{};
    GetClientRect(window, &client);
    // The back colour is filled over the whole client area, including the line where the border is
    // drawn last.
    HBRUSH back = CreateSolidBrush(look_.backColour);
    FillRect(dc, &client, back);
    DeleteObject(back);
    // The border takes one pixel on each side, so a 10 by 10 box draws its picture in 8 by 8 at
    // (1,1). A box with no room inside draws no picture.
    const int inset = look_.border ? 1 : 0;
    const Rect inside{inset, inset, client.right - 2 * inset, client.bottom - 2 * inset};
    if (!frames_.empty() && inside.width > 0 && inside.height > 0) {
        const DibPicture& picture = frames_[frame_];
        // Saved and restored so that the clip to the inside does not cut off the border drawn
        // afterwards.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, inside.left, inside.top, inside.left + inside.width,
                          inside.top + inside.height);
        switch (mode_) {
        case displayModeNatural:
            // Natural size at the top-left of the inside; the clip cuts off whatever overflows.
            picture.draw(dc,
                         {inside.left, inside.top, picture.size().width, picture.size().height});
            break;
        case displayModeStretch:
            picture.draw(dc, inside);
            break;
        // Any mode other than natural and stretch draws into the rectangle that fitCentred
        // computes from the picture's size and the inside.
        default:
            picture.draw(dc, fitCentred(picture.size(), inside));
            break;
        }
        RestoreDC(dc, saved);
    }
    if (look_.border) {
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, &client, black);
        DeleteObject(black);
    }
}

LRESULT PictureBoxWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // paint fills the whole client area anyway; returning 1 tells the system the background is
    // already dealt with.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paintBuffered(window, [this, window](HDC dc) { paint(window, dc); });
        return 0;
    // Draws straight into the given dc without buffering, so printing the window, as paintBehind
    // does, shows the current frame.
    case WM_PRINTCLIENT:
        paint(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == frameTimer) {
            showNextFrame(window);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    // The timer is killed so that no WM_TIMER arrives for a window that is being destroyed.
    case WM_DESTROY:
        KillTimer(window, frameTimer);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace zanvik::win32
