# Helpers that give every target of the project the same language level, warnings and
# sanitizers, so that no target can be built without them.

set(ZANVIK_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
    -Wmissing-declarations
    # The window tables are designated initializers that leave the fields a row does not name
    # at their defaults on purpose; gcc warns about each of those, clang does not.
    -Wno-missing-field-initializers)

# GCC 12 reports null dereferences and overlapping copies inside libstdc++'s string and stream
# code, and inside Asio's scheduler, once they are inlined: known false positives of that
# compiler. A folder whose code meets them sets ZANVIK_QUIET_GCC_FALSE_POSITIVES before it makes
# its targets; clang still checks that code for null dereferences.
set(ZANVIK_GCC_FALSE_POSITIVE_FLAGS $<$<CXX_COMPILER_ID:GNU>:-Wno-null-dereference -Wno-restrict>)

function(zanvik_apply_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE ${ZANVIK_WARNING_FLAGS})
    if(ZANVIK_QUIET_GCC_FALSE_POSITIVES)
        target_compile_options(${target} PRIVATE ${ZANVIK_GCC_FALSE_POSITIVE_FLAGS})
    endif()
    if(ZANVIK_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# zanvik_library(name [QT] SOURCES ... [LIBS ...]): one library per subsystem. QT turns on moc
# and rcc for libraries that use Qt (the window layer's toolkit on Linux; on Windows, where the
# layer stands on Win32, it does nothing); the others are built without them.
function(zanvik_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    # On Windows the window layer stands on Win32: no moc or rcc there.
    if(NOT ZANVIK_WIN32)
        set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_QT} AUTORCC ${ARG_QT})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    zanvik_apply_settings(${name})
endfunction()

# The project's test environment with the given NAME=value entries taking precedence.
function(zanvik_merge_environment out overrides)
    set(result ${overrides})
    foreach(entry IN LISTS ZANVIK_TEST_ENV)
        string(REGEX MATCH "^[^=]+" key "${entry}")
        set(overridden FALSE)
        foreach(override IN LISTS overrides)
            if(override MATCHES "^${key}=")
                set(overridden TRUE)
            endif()
        endforeach()
        if(NOT overridden)
            list(APPEND result "${entry}")
        endif()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# zanvik_benchmark(name SOURCES ... [LIBS ...]): a Google Benchmark executable (not a test).
function(zanvik_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    zanvik_apply_settings(${name})
endfunction()

# Libraries that parse bytes from the network or the disk get coverage instrumentation in the
# fuzzing build, so that libFuzzer sees inside them.
function(zanvik_fuzz_instrument target)
    if(ZANVIK_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Beyond its own time limit, a fuzzer needs a few seconds to load its seeds and report.
set(ZANVIK_FUZZ_TIMEOUT_MARGIN 30)

# zanvik_fuzzer(name SOURCES ... LIBS ... SEEDS dir [SECONDS n]): a libFuzzer target. CTest runs
# it for a bounded time over a copy of its seed folder; a longer run is one command (README).
function(zanvik_fuzzer name)
    cmake_parse_arguments(ARG "" "SEEDS;SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT ZANVIK_FUZZ)
        return()
    endif()
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS ${ZANVIK_FUZZ_SECONDS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    zanvik_apply_settings(${name})
    add_dependencies(zanvik_fuzzers ${name})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSEEDS=${ARG_SEEDS}
                     -DWORK=${work} -DSECONDS=${ARG_SECONDS}
                     -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
    math(EXPR limit "${ARG_SECONDS} + ${ZANVIK_FUZZ_TIMEOUT_MARGIN}")
    zanvik_merge_environment(environment "")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS fuzz
                         ENVIRONMENT "${environment}")
endfunction()

# zanvik_test, zanvik_test_variant and zanvik_e2e_test: every test case a CTest test.
include(${CMAKE_CURRENT_LIST_DIR}/ZanvikTests.cmake)
