# zanvik_windows_resources(target DESCRIPTION text): compiles the program's icon
# (assets/launcher/zanvik.ico) and a version resource (the project's version, product name
# Zanvik, the description given) into a Windows program with windres.
function(zanvik_windows_resources target)
    cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
    set(ZANVIK_ICON ${PROJECT_SOURCE_DIR}/assets/launcher/zanvik.ico)
    set(ZANVIK_NAME ${target})
    set(ZANVIK_DESCRIPTION "${ARG_DESCRIPTION}")
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zanvik.rc.in ${resources} @ONLY)
    target_sources(${target} PRIVATE ${resources})
    set_property(SOURCE ${resources} APPEND PROPERTY OBJECT_DEPENDS ${ZANVIK_ICON})
endfunction()
