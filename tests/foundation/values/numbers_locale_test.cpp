// Numbers shown to the user are the program's own under every user locale. The toolkit sets the
// process locale from the environment when it starts (the test main starts it before the first
// case); CTest runs this test under a locale with a decimal comma, which must not reach the
// printed numbers.
#include "foundation/values/operations.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zanvik {
namespace {

TEST(NumbersUnderACommaLocale, PrintWithAPointOnceTheToolkitIsUp) {
    const char* asked = std::getenv("LC_ALL");
    ASSERT_STREQ(std::localeconv()->decimal_point, ",")
        << "the locale " << (asked != nullptr ? asked : "(LC_ALL unset)")
        << " with its decimal comma is not in effect; is it installed? scripts/install-deps.sh "
           "generates de_DE.UTF-8";

    const std::vector<std::pair<double, std::string>> printed = {
        {roundToDecimals(5000.0 / 1024, 2), "4.88"},
        {roundToDecimals(1000.0 / 1024, 2), "0.98"},
        {roundToDecimals(200.0 / 3, 2), "66.67"},
        {roundToDecimals(1536.0 / 1024, 2), "1.5"},
        {-12.5, "-12.5"},
        {2.0 / 3.0, "0.6666666666667"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {1.5e-300, "1.5e-300"},
        {1e13, "1e+013"},
        {1234567.0, "1234567"},
    };
    for (const auto& [value, text] : printed) {
        EXPECT_EQ(doubleToText(value).bytes(), text) << "value " << value;
    }
    EXPECT_EQ(intToText(1234567).bytes(), "1234567") << "no digit grouping";
}

} // namespace
} // namespace zanvik
