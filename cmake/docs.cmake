# Fills in the manual page and the changelog with the version of the source
# and the date of its commit, each time the build runs, so that they follow
# the commit it builds; RELEASE_VERSION, when set, is a version of a
# packager's own. A file whose text stays the same is left as it was.
#   cmake -DOUT=FOLDER -DCONTACT=MAINTAINER [-DRELEASE_VERSION=VERSION] -DTYPE=TYPE -DARCH=ARCH
#         -DDESCRIPTION=TEXT -P cmake/docs.cmake
# writes FOLDER/hottest-planet.1, FOLDER/changelog and FOLDER/version, and
# the version that the program carries: FOLDER/package-metadata, the
# linker's option for its ELF note, and FOLDER/version.rc, its Windows
# version resource.
include("${CMAKE_CURRENT_LIST_DIR}/version.cmake")
if(RELEASE_VERSION)
    set(release_version "${RELEASE_VERSION}")
elseif(release_unknown)
    # A build by hand of a shallow clone, say, still gets a page.
    set(release_version "${project}")
endif()
set(changes "hottest-planet ${release_version}.")
if(release_commit)
    set(changes "hottest-planet ${release_version}, built from commit ${release_commit}.")
endif()
commit_time(page_date "%Y-%m-%d")
commit_time(changelog_date "%a, %d %b %Y %H:%M:%S +0000")
set(CPACK_PACKAGE_CONTACT "${CONTACT}")
foreach(name hottest-planet.1 changelog)
    configure_file("${top}/doc/${name}.in" "${OUT}/${name}" @ONLY)
endforeach()
file(CONFIGURE OUTPUT "${OUT}/version" CONTENT "${release_version}\n")

# systemd's package metadata, in the quoting of a response file.
set(metadata "{\"type\":\"${TYPE}\",\"name\":\"hottest-planet\",\"version\":\"${release_version}\",\"architecture\":\"${ARCH}\"}")
string(REPLACE "\"" "\\\"" metadata "${metadata}")
file(CONFIGURE OUTPUT "${OUT}/package-metadata" CONTENT "--package-metadata=${metadata}\n")
# Windows numbers a version in four parts, from the project's own.
string(REPLACE "." "," numbers "${project}")
string(REGEX MATCHALL "," parts "${numbers}")
list(LENGTH parts parts)
foreach(part RANGE ${parts} 2)
    string(APPEND numbers ",0")
endforeach()
file(STRINGS "${top}/LICENSE" copyright REGEX "^Copyright " LIMIT_COUNT 1)
configure_file("${top}/doc/version.rc.in" "${OUT}/version.rc" @ONLY)
