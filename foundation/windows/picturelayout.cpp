/*
 * Gives fitCentred in Qt's types by converting the QSize and QRect to the plain Size and Rect,
 * then the result back.
 */
#include "foundation/windows/picturelayout.h"

#include "foundation/windows/picturefit.h"

namespace zanvik {

QRect fitCentred(QSize picture, QRect box) {
    const Rect shown = fitCentred(Size{picture.width(), picture.height()},
                                  Rect{box.left(), box.top(), box.width(), box.height()});
    return {shown.left, shown.top, shown.width, shown.height};
}

} // namespace zanvik
