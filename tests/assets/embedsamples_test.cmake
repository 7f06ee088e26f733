# The sample embedder on small fixture folders: a title per picture gives both sources with
# each title as a C++ string (quotes and backslashes escaped) in the file's order; a title
# without its picture, or a picture without its title, fails the build.
# Run: cmake -DEMBED=embedsamples.cmake -DWORK=dir -P embedsamples_test.cmake
# Each failed check is a SEND_ERROR: the script goes on to the next and exits non-zero.
file(REMOVE_RECURSE ${WORK})

function(make_case name titles pictures)
    set(dir ${WORK}/${name})
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${dir}/titles.txt "${titles}")
    foreach(number IN LISTS pictures)
        file(WRITE ${dir}/sample${number}.jpg "picture ${number}")
    endforeach()
endfunction()

function(embed name out_result)
    set(dir ${WORK}/${name})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSAMPLES=${dir} -DTITLES_OUTPUT=${dir}/titles.cpp
                -DPICTURES_OUTPUT=${dir}/pictures.cpp -P ${EMBED}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    set(${out_result} ${result} PARENT_SCOPE)
endfunction()

make_case(matching "第一\nsay \"hi\" \\\\ there\n" "01;02")
embed(matching result)
if(NOT (result EQUAL 0))
    message(SEND_ERROR "FAIL: two titles with two pictures were refused (${result})")
endif()
if(result EQUAL 0)
    file(READ ${WORK}/matching/titles.cpp titles_source)
    file(READ ${WORK}/matching/pictures.cpp pictures_source)
    string(FIND "${titles_source}" "\"第一\",\n    \"say \\\"hi\\\" \\\\\\\\ there\"," at)
    if(NOT (NOT at EQUAL -1))
        message(SEND_ERROR "FAIL: the titles are not escaped C++ strings in order:\n${titles_source}")
    endif()
    # "picture 01" in hexadecimal bytes: 0x70 is "p", 0x31 is "1".
    string(FIND "${pictures_source}" "0x70,0x69,0x63,0x74,0x75,0x72,0x65,0x20,0x30,0x31," at)
    if(NOT (NOT at EQUAL -1))
        message(SEND_ERROR "FAIL: the first picture's bytes are missing:\n${pictures_source}")
    endif()
    string(FIND "${pictures_source}" "{\"第一\", sample01}" at)
    if(NOT (NOT at EQUAL -1))
        message(SEND_ERROR "FAIL: the first title is not paired with sample01")
    endif()
endif()

make_case(missing_picture "one\ntwo\n" "01")
embed(missing_picture result)
if(NOT (NOT result EQUAL 0))
    message(SEND_ERROR "FAIL: a title without its picture was accepted")
endif()

make_case(missing_title "one\n" "01;02")
embed(missing_title result)
if(NOT (NOT result EQUAL 0))
    message(SEND_ERROR "FAIL: a picture without its title was accepted")
endif()

make_case(gap "one\ntwo\n" "01;03")
embed(gap result)
if(NOT (NOT result EQUAL 0))
    message(SEND_ERROR "FAIL: line 2 was accepted without sample02.jpg")
endif()
