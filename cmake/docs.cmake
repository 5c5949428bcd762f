# Fills in the manual page and the changelog with the version of the source
# and the date of its commit, each time the build runs, so that they follow
# the commit it builds; RELEASE_VERSION, when set, is a version of a
# packager's own. A file whose text stays the same is left as it was.
#   cmake -DOUT=FOLDER -DCONTACT=MAINTAINER [-DRELEASE_VERSION=VERSION] -P cmake/docs.cmake
# writes FOLDER/hottest-planet.1, FOLDER/changelog and FOLDER/version.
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
