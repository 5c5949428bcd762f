# The notices of the code of others that the program of a build carries:
# each Debian package that gave its linker a file, with its version and
# where its source is, then Debian's copyright file for that source, and at
# the end the licences of the libraries in full. The linker lists what it
# used when the program is linked once more, as it was, with --trace.
#   cmake -DBUILD=FOLDER -DOUT=FILE -P cmake/notices.cmake
# writes FILE and prints each package linked in and its version, a line
# each; where the notices cannot be given, it prints why, on one line, and
# fails.

cmake_minimum_required(VERSION 3.20)

function(stop why)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${why}")
    message(FATAL_ERROR "${why}")
endfunction()

# The lines that a command prints, as a list.
function(lines out)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE said RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        set(said "")
    endif()
    string(REGEX MATCHALL "[^\n]+" said "${said}")
    set(${out} "${said}" PARENT_SCOPE)
endfunction()

get_filename_component(build "${BUILD}" REALPATH)
file(STRINGS "${build}/CMakeFiles/hottest-planet.dir/link.txt" link)
list(GET link -1 link)
execute_process(
    COMMAND sh -c "${link} -Wl,--trace -o \"\$0\"" "${OUT}.relinked"
    WORKING_DIRECTORY "${build}"
    OUTPUT_VARIABLE files
    RESULT_VARIABLE failed
    ERROR_QUIET
)
file(REMOVE "${OUT}.relinked")
if(failed)
    stop("the program of ${BUILD} could not be linked again to list what it is linked with")
endif()

# Only the program's own objects, in its build folder, come from no package;
# the notice of any other file could not be given. A package is named with
# its architecture, as both the host's libraries and the Arm ones may be
# installed.
string(REGEX MATCHALL "[^\n]+" files "${files}")
list(REMOVE_DUPLICATES files)
set(packages)
foreach(file IN LISTS files)
    get_filename_component(file "${file}" REALPATH BASE_DIR "${build}")
    string(FIND "${file}" "${build}/" at)
    if(at EQUAL 0)
        continue()
    endif()
    # "package, ...: file"
    lines(owners dpkg-query -S "${file}")
    set(owned "")
    foreach(owner IN LISTS owners)
        if(owner MATCHES "^([^ ].*): /")
            string(REPLACE ", " ";" owner "${CMAKE_MATCH_1}")
            list(APPEND packages ${owner})
            set(owned ON)
        endif()
    endforeach()
    if(NOT owned)
        stop("the program is linked with ${file}, which no Debian package owns, so its notice cannot be given")
    endif()
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

# Each package as "source;source-version;package;version", then the
# sources that Debian built into it, if any, as "name;version".
lines(described dpkg-query -W "-f=\${source:Package} \${source:Version} \${binary:Package} \${Version} \${Built-Using}\n"
      ${packages}
)
set(sources)
set(pairs)
set(linked "")
foreach(package IN LISTS described)
    string(REGEX REPLACE "[ ,()=]+" ";" package "${package}")
    string(REGEX REPLACE ";$" "" package "${package}")
    list(POP_FRONT package source source_version name version)
    list(APPEND sources ${source})
    list(APPEND pairs "${source} ${source_version}")
    string(APPEND linked "${name} ${version}\n")
    list(APPEND binaries_${source} "${name} ${version}")
    while(package)
        list(POP_FRONT package from from_version)
        list(APPEND sources ${from})
        list(APPEND built_${source} "${from} ${from_version}")
    endwhile()
endforeach()
if(NOT linked)
    stop("no Debian package is known to have given the program of ${BUILD} a file")
endif()

set(rule "==============================================================================")
string(CONCAT text
    "hottest-planet is published under the MIT licence, in LICENSE. This program\n"
    "also carries, linked into it, the code of the libraries below, each from the\n"
    "Debian packages named, of the versions given, whose source is where the\n"
    "Source line says. The terms of each are in Debian's copyright file for that\n"
    "source, which follows, and the licences of the libraries follow in full at\n"
    "the end.\n"
)
set(licences)
if(glibc IN_LIST sources)
    string(APPEND text
        "\n"
        "The GNU C Library is under the GNU Lesser General Public License, version\n"
        "2.1 or later: you may change it and link the program with your own version\n"
        "of it. The source archive of this release, hottest-planet-VERSION.tar.gz,\n"
        "builds the same program with the commands in its doc/releases.md, and with\n"
        "them it can be linked with any other build of the library.\n"
    )
    list(APPEND licences LGPL-2.1)
endif()
if(sources MATCHES "(^|;)gcc")
    string(APPEND text
        "\n"
        "GCC's runtime libraries, libstdc++ among them, are under the GNU General\n"
        "Public License, version 3, with the GCC Runtime Library Exception, which\n"
        "lets a program compiled by GCC carry them under terms of its own.\n"
    )
    list(APPEND licences GPL-3)
endif()

list(REMOVE_DUPLICATES pairs)
list(SORT pairs)
foreach(pair IN LISTS pairs)
    string(REPLACE " " ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 source_version)
    string(APPEND text "\n${rule}\n")
    foreach(binary IN LISTS binaries_${source})
        string(APPEND text "${binary}\n")
    endforeach()
    string(APPEND text "Source: https://snapshot.debian.org/package/${source}/${source_version}/\n")
    # Debian's cross compilers build these from the sources of others.
    set(from ${built_${source}})
    list(REMOVE_DUPLICATES from)
    list(SORT from)
    foreach(name IN LISTS from)
        string(REPLACE " " "/" name "${name}")
        string(APPEND text "Built from: https://snapshot.debian.org/package/${name}/\n")
    endforeach()
    list(GET binaries_${source} 0 first)
    string(REGEX REPLACE "[: ].*" "" first "${first}")
    file(READ "/usr/share/doc/${first}/copyright" copyright)
    string(APPEND text "\n${copyright}")
endforeach()
foreach(licence IN LISTS licences)
    file(READ "/usr/share/common-licenses/${licence}" full)
    string(APPEND text "\n${rule}\n${licence}\n\n${full}")
endforeach()
file(WRITE "${OUT}" "${text}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${linked}")
