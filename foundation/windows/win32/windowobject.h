#pragma once

// Window classes of the backend's own whose every window owns one C++ object: the object is made
// by the creator, handed to CreateWindowEx, kept in the window's user data and deleted when the
// window is destroyed (WM_NCDESTROY), so that it lives exactly as long as its window. The
// object's `LRESULT handle(HWND, UINT, WPARAM, LPARAM)` gets every message after WM_NCCREATE.

#include "foundation/windows/win32/win32api.h"

#include <memory>

namespace zanvik::win32 {

template <class Object>
LRESULT CALLBACK objectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* object = reinterpret_cast<Object*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (object == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        const std::unique_ptr<Object> owned(object);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return object->handle(window, message, wParam, lParam);
}

// Registers the class once per process (later calls do nothing).
template <class Object> void registerObjectClass(const char* name, UINT style = 0) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(windowClass.hInstance, name, &windowClass) != 0) {
        return;
    }
    windowClass.style = style;
    windowClass.lpfnWndProc = &objectWindowProcedure<Object>;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
}

// Makes a window of the class that owns the object; null (and the object gone) when the system
// refuses.
template <class Object>
HWND createObjectWindow(std::unique_ptr<Object> object, const char* className, DWORD exStyle,
                        DWORD style, const char* text, int left, int top, int width, int height,
                        HWND parent) {
    registerObjectClass<Object>(className);
    HWND made = CreateWindowExA(exStyle, className, text, style, left, top, width, height, parent,
                                nullptr, GetModuleHandleA(nullptr), object.get());
    if (made != nullptr) {
        object.release(); // the window owns it from here on
    }
    return made;
}

// The object of one of these windows; null for any other window.
template <class Object> Object* objectOfWindow(HWND window, const char* className) {
    char name[64] = {};
    if (window == nullptr || GetClassNameA(window, name, sizeof(name)) == 0 ||
        lstrcmpiA(name, className) != 0) {
        return nullptr;
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

} // namespace zanvik::win32
