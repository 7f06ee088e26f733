# Tests: every GoogleTest case is a CTest test of its own, with its own time limit, and a skip
# shows as skipped (exit code 77; under CI a skip fails unless the test declares MAY_SKIP).
# Tests that need a fixed port, the program's cache folder or an X server run in a world of
# their own (tests/support/world.sh). A cross-built test program runs under the build's
# CMAKE_CROSSCOMPILING_EMULATOR (Windows programs under Wine); every case then requires the
# CTest fixtures named in ZANVIK_TEST_FIXTURES, and the build lists the cases with
# ZANVIK_LISTING_ENV over the test environment.

# How long CTest lets one case run before it counts it as hung and fails it. The slowest unit and
# widget cases take a few seconds under the sanitizers; the margin covers a loaded machine.
set(ZANVIK_TEST_TIMEOUT 30)
# A whole-program test waits at most 15 s for any one window; each needs a few such waits.
set(ZANVIK_E2E_TEST_TIMEOUT 60)
set(ZANVIK_WORLD ${PROJECT_SOURCE_DIR}/tests/support/world.sh)

# Tests that run outside a world still never read the developer's settings or picture cache:
# these folders are never made.
list(APPEND ZANVIK_TEST_ENV "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/no-settings"
            "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/no-cache")

# Writes the file that CTest reads to add one test per case of a test program: PREFIX.Case,
# running the program (in a world of its own when the program asks for one) with a filter that
# names the case. The case list is made after each link (ZanvikListCases.cmake).
function(_zanvik_register_cases target prefix environment)
    get_target_property(timeout ${target} ZANVIK_TEST_TIMEOUT)
    get_target_property(labels ${target} ZANVIK_TEST_LABELS)
    get_target_property(resources ${target} ZANVIK_TEST_RESOURCES)
    get_target_property(world ${target} ZANVIK_TEST_WORLD)
    set(program "$<TARGET_FILE:${target}>")
    set(launcher "")
    if(world)
        set(launcher "[==[${ZANVIK_WORLD}]==] --program [==[${program}]==] --")
    endif()
    # A Windows test program runs under Wine (tests/windows/wine.sh).
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        string(APPEND launcher " [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==]")
    endif()
    set(properties "TIMEOUT ${timeout} SKIP_RETURN_CODE 77 ENVIRONMENT [==[${environment}]==]")
    if(labels)
        string(APPEND properties " LABELS [==[${labels}]==]")
    endif()
    if(ZANVIK_TEST_FIXTURES)
        string(APPEND properties " FIXTURES_REQUIRED [==[${ZANVIK_TEST_FIXTURES}]==]")
    endif()
    if(resources)
        string(APPEND properties " RESOURCE_LOCK [==[${resources}]==]")
    endif()
    set(cases ${CMAKE_CURRENT_BINARY_DIR}/${target}.cases)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_tests.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT "\
if(EXISTS [==[${cases}]==])
    file(STRINGS [==[${cases}]==] zanvik_cases)
    foreach(zanvik_case IN LISTS zanvik_cases)
        add_test(\"${prefix}.\${zanvik_case}\" ${launcher} [==[${program}]==]
                 \"--gtest_filter=\${zanvik_case}\")
        set_tests_properties(\"${prefix}.\${zanvik_case}\" PROPERTIES ${properties})
    endforeach()
else()
    add_test(${prefix}_NOT_BUILT ${prefix}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# zanvik_test(name [QT] [WORLD] SOURCES ... [LIBS ...] [ENV ...] [LABELS ...] [TIMEOUT s]
#             [RESOURCES ...] [MAY_SKIP reason]): a GoogleTest program whose every case is a
# CTest test named name.Suite.Case. ENV entries override the project's defaults. TIMEOUT is each
# case's limit (default ZANVIK_TEST_TIMEOUT). QT: the test main makes the one window layer for
# the run (on Linux also moc, rcc and the QApplication). WORLD: each case runs in a world of its own
# (network, /tmp, its own link to the program, so that the cache folder beside it is its own).
# RESOURCES: locks that cases take in turns. MAY_SKIP: why a case may skip under CI, where an
# undeclared skip fails.
function(zanvik_test name)
    cmake_parse_arguments(ARG "QT;WORLD" "TIMEOUT;MAY_SKIP" "SOURCES;LIBS;ENV;LABELS;RESOURCES"
                          ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # On Windows the window layer stands on Win32: no moc or rcc there.
    if(NOT ZANVIK_WIN32)
        set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_QT} AUTORCC ${ARG_QT})
    endif()
    if(ARG_QT)
        set(main zanvik_window_test_main)
    else()
        set(main zanvik_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
    zanvik_apply_settings(${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${ZANVIK_TEST_TIMEOUT})
    endif()
    if(ARG_MAY_SKIP)
        list(APPEND ARG_ENV "ZANVIK_MAY_SKIP=${ARG_MAY_SKIP}")
    endif()
    set_target_properties(${name} PROPERTIES ZANVIK_TEST_TIMEOUT ${ARG_TIMEOUT}
        ZANVIK_TEST_LABELS "${ARG_LABELS}" ZANVIK_TEST_RESOURCES "${ARG_RESOURCES}"
        ZANVIK_TEST_WORLD "${ARG_WORLD}" ZANVIK_TEST_ENV_OVERRIDES "${ARG_ENV}")

    zanvik_merge_environment(environment "${ARG_ENV}")
    set(settings ${CMAKE_CURRENT_BINARY_DIR}/${name}.listing.cmake)
    file(WRITE ${settings} "set(ENVIRONMENT [==[${environment};${ZANVIK_LISTING_ENV}]==])\n"
                           "set(EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])\n")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DSETTINGS=${settings}
                -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${name}.cases
                -P ${PROJECT_SOURCE_DIR}/cmake/ZanvikListCases.cmake
        BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/${name}.cases
        COMMENT "Listing the cases of ${name}" VERBATIM)
    _zanvik_register_cases(${name} ${name} "${environment}")
endfunction()

# zanvik_test_variant(name SUFFIX suffix ENV ...): every case of the test program `name` once more
# as name_suffix.Suite.Case, with these environment entries over the program's own.
function(zanvik_test_variant name)
    cmake_parse_arguments(ARG "" "SUFFIX" "ENV" ${ARGN})
    get_target_property(overrides ${name} ZANVIK_TEST_ENV_OVERRIDES)
    set(merged ${ARG_ENV})
    foreach(entry IN LISTS overrides)
        string(REGEX MATCH "^[^=]+" key "${entry}")
        if(NOT ARG_ENV MATCHES "(^|;)${key}=")
            list(APPEND merged "${entry}")
        endif()
    endforeach()
    zanvik_merge_environment(environment "${merged}")
    _zanvik_register_cases(${name} ${name}_${ARG_SUFFIX} "${environment}")
endfunction()

# zanvik_e2e_test(name SCRIPT script [ARGS ...] [RESOURCES ...] [LABELS ...] [TIMEOUT s]
#                 [MAY_SKIP reason]): a whole-program test script, run in a world of its own
# with an X server of its own (one 1024 × 768 screen): its own network (port 11342 is its own),
# /tmp, home, settings and cache folders, and its own link to each program among ARGS given as
# $<TARGET_FILE:...>. Such tests run side by side; RESOURCES names any other lock they must take
# in turns. Exit code 77 means skipped (say why); so does a machine where no world or no X
# server can be made.
function(zanvik_e2e_test name)
    cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT;MAY_SKIP" "ARGS;RESOURCES;LABELS" ${ARGN})
    set(programs "")
    foreach(argument IN LISTS ARG_ARGS)
        if(argument MATCHES "^\\$<TARGET_FILE:[^>]+>$")
            list(APPEND programs --program ${argument})
        endif()
    endforeach()
    add_test(NAME ${name}
             COMMAND ${ZANVIK_WORLD} --x ${programs} -- ${ARG_SCRIPT} ${ARG_ARGS})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${ZANVIK_E2E_TEST_TIMEOUT})
    endif()
    # libxkbcommon-x11 (under the xcb platform) reads past a string end with strndup, which
    # strict string checks report; everything else stays checked.
    set(environment_overrides
        "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=0:abort_on_error=0"
        "ZANVIK_E2E_HELPERS=${PROJECT_SOURCE_DIR}/tests/e2e/xsession.sh")
    if(ARG_MAY_SKIP)
        list(APPEND environment_overrides "ZANVIK_MAY_SKIP=${ARG_MAY_SKIP}")
    endif()
    zanvik_merge_environment(environment "${environment_overrides}")
    set(labels e2e ${ARG_LABELS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}"
                         SKIP_RETURN_CODE 77 ENVIRONMENT "${environment}")
    if(ZANVIK_TEST_FIXTURES)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ZANVIK_TEST_FIXTURES}")
    endif()
    # The world's own network makes the program's port the test's own.
    list(REMOVE_ITEM ARG_RESOURCES port11342)
    if(ARG_RESOURCES)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCES}")
    endif()
endfunction()
