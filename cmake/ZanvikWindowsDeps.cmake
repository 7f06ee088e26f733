# zanvik_windows_deps_prefix(out): the folder where scripts/windows/build-deps.sh installs the
# Windows build's libraries, named after the versions in scripts/windows/deps.versions:
#   ${ZANVIK_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zanvik/windows-deps}/<versions>
# A value already given (-DZANVIK_WINDOWS_DEPS_PREFIX=...) is kept.
function(zanvik_windows_deps_prefix out)
    if(${out})
        return()
    endif()
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/windows/deps.versions lines
         REGEX "^[A-Z0-9_]+=")
    set(name "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^([A-Z0-9_]+)=(.*)$" _ "${line}")
        string(TOLOWER "${CMAKE_MATCH_1}" key)
        # An epoch ("1:") is no part of a folder name.
        string(REGEX REPLACE "^[0-9]+:" "" version "${CMAKE_MATCH_2}")
        string(APPEND name "${key}-${version}_")
    endforeach()
    string(REGEX REPLACE "_$" "" name "${name}")
    if(DEFINED ENV{ZANVIK_WINDOWS_DEPS} AND NOT "$ENV{ZANVIK_WINDOWS_DEPS}" STREQUAL "")
        set(root "$ENV{ZANVIK_WINDOWS_DEPS}")
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(root "$ENV{XDG_CACHE_HOME}/zanvik/windows-deps")
    else()
        set(root "$ENV{HOME}/.cache/zanvik/windows-deps")
    endif()
    set(${out} "${root}/${name}" PARENT_SCOPE)
endfunction()
