/*
 * Holds the gallery window's helpers for its caption, list and requests. Each one finds its
 * control by name and turns UTF-8 caption literals into GBK before they reach the title bar.
 * pullTitleList and setBusy write their caption first and then act. fillTitleList empties the list
 * before adding, so a repeated title list replaces the old entries instead of piling onto them.
 */
#include "gallery/galleryroutines.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "foundation/windows/listbox.h"
#include "gallery/galleryclient.h"
#include "gallery/gallerytexts.h"

namespace zanvik::gallery {

GalleryClient& galleryClient(Window& window) {
    // The row's setUp attaches it; a gallery window without it is a programming error.
    return *window.control(clientName).attached<GalleryClient>();
}

void setCaptionText(Window& window, std::string_view utf8) {
    window.setCaption(gbkFromUtf8(utf8));
}

Text copiedCaption(const Text& title) {
    return concatText(gbkFromUtf8(caption::copiedBefore), title, gbkFromUtf8(caption::copiedAfter));
}

Text copiedNotKeptCaption(const Text& title) {
    return concatText(copiedCaption(title), gbkFromUtf8(caption::notKept));
}

Text selectedTitle(Window& window) {
    const Control& list = window.control(listBoxName);
    return listItemText(list, listSelection(list));
}

void pullTitleList(Window& window) {
    setCaptionText(window, caption::pullingList);
    galleryClient(window).server().sendOrLose(link::Request::titleList);
}

void setBusy(Window& window, bool busy) {
    window.control(listBoxName).setDisabled(busy);
    setCaptionText(window, busy ? caption::requesting : caption::downloadDone);
}

void fillTitleList(Window& window, const TextList& titles) {
    Control& list = window.control(listBoxName);
    // Clearing first makes the list hold exactly the given titles, in order; an empty TextList
    // leaves the list empty and the caption unchanged.
    listClear(list);
    for (const Text& title : titles) {
        listAddItem(list, title);
        setCaptionText(window, caption::listEntryAdded);
    }
}

} // namespace zanvik::gallery
