/*
 * Builds each client message by joining a tag's text with a payload's text and turning the result
 * into bytes. Every request and upload step is messageWith given one protocol tag, with a title as
 * the payload where the step carries one.
 */
#include "protocol/messages.h"

#include "foundation/values/operations.h"
#include "protocol/protocolconstants.h"

namespace zanvik::protocol {

ByteBuffer messageWith(std::string_view tag, const Text& payload) {
    return bytesFromText(concatText(Text(tag), payload));
}

ByteBuffer titleListRequest() {
    // Uses the default empty payload, so the message is the tag alone.
    return messageWith(titleListTag);
}

ByteBuffer pictureRequest(const Text& title) {
    return messageWith(pictureRequestTag, title);
}

ByteBuffer nextPartRequest() {
    return messageWith(nextPartTag);
}

ByteBuffer uploadTitleMessage(const Text& title) {
    return messageWith(uploadTitleTag, title);
}

ByteBuffer uploadStartMessage() {
    return messageWith(uploadStartTag);
}

ByteBuffer endOfUploadMessage() {
    return messageWith(endOfUploadTag);
}

} // namespace zanvik::protocol
