# Notes the first tool that a build of the platform matrix lacks, and the
# command that sets it up. CMakeLists.txt stops on it before CMake looks for
# a compiler, which would bury the reason under errors of its own.
macro(need build what found)
    if(NOT ${found} AND NOT TOOLCHAIN_LACKS)
        string(CONCAT TOOLCHAIN_LACKS "The ${build} build needs ${what}, which is not installed here. "
                      "This sets it up:\n  ./dev platforms ${build}")
    endif()
endmacro()

# Finds a program as find_program does, and looks again when the one found
# before, kept in the cache, has gone since.
macro(find_tool var)
    if(${var} AND NOT EXISTS "${${var}}")
        unset(${var} CACHE)
    endif()
    find_program(${var} ${ARGN})
endmacro()
