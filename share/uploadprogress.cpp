/*
 * Turns an upload's total and remaining byte counts into the caption
 * "已发送：total/remaining/percent%", with the percent already sent rounded to two decimals.
 */
#include "share/uploadprogress.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/values/operations.h"
#include "share/sharetexts.h"

namespace zanvik::share {

double uploadPercent(std::int32_t total, std::int32_t remaining) {
    // A zero total would divide by zero: it counts as 100% when nothing remains, otherwise 0%.
    if (total == 0) {
        return remaining == 0 ? 100.0 : 0.0;
    }
    const double whole = static_cast<double>(total);
    const double left = static_cast<double>(remaining);
    // Example: total 1000 and remaining 250 give (1000 − 250) / 1000 × 100 = 75.
    return roundToDecimals((whole - left) / whole * 100.0, 2);
}

Text progressCaption(std::int32_t total, std::int32_t remaining) {
    return concatText({gbkFromUtf8(caption::progressPrefix), intToText(total), Text("/"),
                       intToText(remaining), Text("/"),
                       doubleToText(uploadPercent(total, remaining)), Text("%")});
}

} // namespace zanvik::share
