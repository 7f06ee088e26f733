# Lists the cases of a GoogleTest program, run after each link of it (cmake -P):
#   PROGRAM   the test program
#   SETTINGS  a file that sets ENVIRONMENT, the NAME=value entries the program needs to start,
#             and EMULATOR, what runs a cross-built program here (empty for a native one)
#   OUTPUT    written with one case a line (Suite.Case, Instance/Suite.Case/row), disabled
#             cases left out
# A program that cannot list its cases fails the build.
include(${SETTINGS})
# Under Wine a program that starts just as the idle wineserver ends fails to connect to it
# ("wine client error"); the next start gets a server of its own. Tried up to three times.
foreach(attempt RANGE 1 3)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${EMULATOR} ${PROGRAM}
                            --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                    TIMEOUT 60)
    if(NOT (EMULATOR AND errors MATCHES "wine client error"))
        break()
    endif()
endforeach()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

set(cases "")
set(suite "")
# A Windows program ends its lines with CR LF.
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A comment names the row's parameter or type: not part of the name.
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*\\.)$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$")
        set(case "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT case MATCHES "^DISABLED_")
            string(APPEND cases "${suite}${case}\n")
        endif()
    endif()
endforeach()
if(cases STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no test case:\n${listing}")
endif()
file(WRITE ${OUTPUT} "${cases}")
