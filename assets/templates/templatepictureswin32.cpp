#include "assets/templates/templatepictures.h"

#include <string>
#include <windows.h>

namespace zanvik::assets::templates {

// ":/templates/a.jpg" is the program's RCDATA resource "templates/a.jpg".
bool templatePicturesLinked() {
    const std::string name(a.substr(2));
    return FindResourceA(GetModuleHandleA(nullptr), name.c_str(), MAKEINTRESOURCEA(10)) != nullptr;
}

} // namespace zanvik::assets::templates
