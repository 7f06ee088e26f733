# Writes the C++ sources that hold the sample pictures of assets/samples: TITLES_OUTPUT the
# titles of titles.txt (UTF-8, one per line), PICTURES_OUTPUT each title with the bytes of its
# picture (line N is sampleNN.jpg). Fails when a line has no picture or a picture no line.
# Run at build time:
#   cmake -DSAMPLES=dir -DTITLES_OUTPUT=a.cpp -DPICTURES_OUTPUT=b.cpp -P embedsamples.cmake
file(STRINGS ${SAMPLES}/titles.txt titles ENCODING UTF-8)
file(GLOB pictures ${SAMPLES}/sample*.jpg)
list(LENGTH titles title_count)
list(LENGTH pictures picture_count)
if(NOT title_count EQUAL picture_count)
    message(FATAL_ERROR "${SAMPLES}: ${title_count} titles in titles.txt but ${picture_count} "
                        "pictures sample*.jpg")
endif()

set(title_rows "")
set(arrays "")
set(picture_rows "")
set(index 0)
foreach(title IN LISTS titles)
    math(EXPR index "${index} + 1")
    string(LENGTH "${index}" digits)
    if(digits EQUAL 1)
        set(number "0${index}")
    else()
        set(number "${index}")
    endif()
    if(NOT EXISTS ${SAMPLES}/sample${number}.jpg)
        message(FATAL_ERROR "${SAMPLES}: no sample${number}.jpg for line ${index} (${title})")
    endif()
    string(REPLACE "\\" "\\\\" literal "${title}")
    string(REPLACE "\"" "\\\"" literal "${literal}")
    file(READ ${SAMPLES}/sample${number}.jpg hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND title_rows "    \"${literal}\",\n")
    string(APPEND arrays "constexpr std::uint8_t sample${number}[] = {${bytes}};\n")
    string(APPEND picture_rows "    {\"${literal}\", sample${number}},\n")
endforeach()

file(WRITE ${TITLES_OUTPUT}.tmp
"// Generated from assets/samples/titles.txt by assets/samples/embedsamples.cmake; do not edit.
#include \"assets/samples/sampletitles.h\"

namespace zanvik::assets::samples {
namespace {

constexpr std::string_view rows[] = {
${title_rows}};

} // namespace

std::span<const std::string_view> titles() { return rows; }

} // namespace zanvik::assets::samples
")
file(COPY_FILE ${TITLES_OUTPUT}.tmp ${TITLES_OUTPUT} ONLY_IF_DIFFERENT)

file(WRITE ${PICTURES_OUTPUT}.tmp
"// Generated from assets/samples by assets/samples/embedsamples.cmake; do not edit.
#include \"assets/samples/samplepictures.h\"

namespace zanvik::assets::samples {
namespace {

${arrays}
constexpr SamplePicture rows[] = {
${picture_rows}};

} // namespace

std::span<const SamplePicture> pictures() { return rows; }

} // namespace zanvik::assets::samples
")
file(COPY_FILE ${PICTURES_OUTPUT}.tmp ${PICTURES_OUTPUT} ONLY_IF_DIFFERENT)
