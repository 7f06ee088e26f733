# zanvik_picture_resources(target SET name FILES ...): the pictures as resources of the program,
# each readable as ":/<name>/<file>" through readPictureBytes.
#   Linux (Qt): a Qt resource collection under the prefix "/<name>".
#   Windows: RCDATA resources named "<name>/<file>" in a generated .rc file that every program
#   linking the target compiles in (an interface source: resources in a static library would be
#   left out by the linker, since nothing refers to them by a symbol).
function(zanvik_picture_resources target)
    cmake_parse_arguments(ARG "" "SET" "FILES" ${ARGN})
    if(NOT ZANVIK_WIN32)
        qt_add_resources(${target} ${ARG_SET}_pictures PREFIX "/${ARG_SET}" FILES ${ARG_FILES})
        return()
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${ARG_SET}_pictures.rc)
    set(content "// Made by zanvik_picture_resources from ${CMAKE_CURRENT_SOURCE_DIR}\n")
    # Each entry after a LANGUAGE statement (language neutral), which also keeps the resource
    # compiler from joining one entry's file name to the next entry's name as adjacent strings.
    foreach(file IN LISTS ARG_FILES)
        string(APPEND content "LANGUAGE 0, 0\n"
               "\"${ARG_SET}/${file}\" RCDATA \"${CMAKE_CURRENT_SOURCE_DIR}/${file}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${rc} CONTENT "${content}")
    target_sources(${target} INTERFACE ${rc})
endfunction()
