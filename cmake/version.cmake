# The version of this source, as a build and a release give it, and the time
# and name of its commit. The commit tagged vVERSION, with VERSION from
# CMakeLists.txt, is VERSION; any other is VERSION with the time and name of
# the commit, which sorts by Debian's rules before VERSION until that is
# released, and after it once it is. A source archive carries what git said
# of its commit in cmake/describe.
#
# Sets release_version, release_time (seconds since 1970) and
# release_commit, or, when they cannot be told, release_unknown to why. Run
# as a script, `cmake -P cmake/version.cmake` prints "VERSION TIME COMMIT",
# or "unknown: WHY"; with -DPROJECT=ON, only the version that project()
# names in CMakeLists.txt, which is read here alone.

get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." REALPATH)
file(READ "${top}/CMakeLists.txt" project)
string(REGEX MATCH "project\\([^)]*[ \t\n]VERSION[ \t\n]+([0-9][0-9.]*)" project "${project}")
set(project "${CMAKE_MATCH_1}")
if(PROJECT AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${project}")
    return()
endif()
set(release_version "")
set(release_time "")
set(release_commit "")
set(release_unknown "")
set(checkout "")

# The time of the commit, as string(TIMESTAMP) writes it in UTC with
# `format`; where the commit's time is not known, that of SOURCE_DATE_EPOCH,
# or now.
function(commit_time out format)
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(release_time)
        set(ENV{SOURCE_DATE_EPOCH} "${release_time}")
    endif()
    string(TIMESTAMP said "${format}" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    set(${out} "${said}" PARENT_SCOPE)
endfunction()

function(git out)
    execute_process(
        COMMAND git ${ARGN}
        WORKING_DIRECTORY "${top}"
        OUTPUT_VARIABLE said
        RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    )
    if(failed)
        set(said "")
    endif()
    set(${out} "${said}" PARENT_SCOPE)
endfunction()

file(STRINGS "${top}/cmake/describe" described LIMIT_COUNT 1)
if(NOT project)
    set(release_unknown "CMakeLists.txt gives no version")
elseif(described MATCHES [[\$Format:]])
    # A checkout of this project itself, not a folder inside some other
    # work tree, such as an unpacked source archive.
    git(toplevel rev-parse --show-toplevel)
    if(toplevel)
        get_filename_component(toplevel "${toplevel}" REALPATH)
    endif()
    git(head rev-parse --verify -q HEAD)
    git(shallow rev-parse --is-shallow-repository)
    git(tag_options config --get-regexp [[^remote\..*\.tagopt$]])
    string(REGEX MATCH "remote\\.([^\n]*)\\.tagopt --no-tags" tagless "${tag_options}")
    # Without the whole history and its tags, the last release cannot be
    # told, and a version made without it might sort before it.
    if(NOT toplevel STREQUAL top OR NOT head)
        set(release_unknown "not a git checkout with a commit, nor a source archive of one: the version names a commit")
    elseif(NOT shallow STREQUAL "false")
        set(release_unknown
            "this clone is shallow, so the last release before the commit cannot be told; fetch the rest with: git fetch --unshallow --tags"
        )
    elseif(tagless)
        set(release_unknown
            "this clone fetches no tags from ${CMAKE_MATCH_1}, so the last release cannot be told; fetch them with: git config --unset remote.${CMAKE_MATCH_1}.tagOpt && git fetch --tags ${CMAKE_MATCH_1}"
        )
    else()
        git(described log -1 "--format=%ct %h %(describe:tags,match=v[0-9]*)")
        set(checkout ON)
    endif()
endif()

if(NOT release_unknown)
    string(REGEX MATCHALL "[^ ]+" described "${described}")
    list(GET described 0 release_time)
    list(GET described 1 release_commit)
    list(LENGTH described words)
    set(tag "")
    if(words GREATER 2)
        list(GET described 2 tag)
    endif()
    if(tag MATCHES "^v[0-9][0-9.]*$")
        if(NOT tag STREQUAL "v${project}")
            set(release_unknown "the commit is tagged ${tag}, but CMakeLists.txt gives version ${project}")
        else()
            set(release_version "${project}")
        endif()
    else()
        set(last "")
        if(tag MATCHES "^v([0-9][0-9.]*)-[0-9]+-g[0-9a-f]+$")
            set(last "${CMAKE_MATCH_1}")
        endif()
        commit_time(stamp "%Y%m%d%H%M%S")
        if(last STREQUAL project)
            set(release_version "${project}+git${stamp}.${release_commit}")
        elseif(NOT last OR last VERSION_LESS project)
            set(release_version "${project}~git${stamp}.${release_commit}")
        else()
            set(release_unknown "CMakeLists.txt gives version ${project}, which is not after the last release, ${last}")
        endif()
        # These versions sort by the commit's time, so it must be later than
        # that of every commit before it since the last release; two commits
        # in the same second, as a rebase makes them, or a clock set back,
        # would sort a commit below one it follows.
        if(checkout AND NOT release_unknown)
            set(since "")
            if(last)
                set(since --not "refs/tags/v${last}")
            endif()
            git(earlier log "--format=%ct %h" "${release_commit}^@" ${since})
            string(REGEX MATCHALL "[^\n]+" earlier "${earlier}")
            foreach(before IN LISTS earlier)
                string(REPLACE " " ";" before "${before}")
                list(GET before 0 before_time)
                if(before_time GREATER_EQUAL release_time)
                    list(GET before 1 before_commit)
                    set(release_version "")
                    set(release_unknown
                        "commit ${release_commit} is not later than commit ${before_commit} before it, so its version would not sort after that one's; once the clock is past that one's time, commit it again with: git commit --amend --no-edit"
                    )
                    break()
                endif()
            endforeach()
        endif()
    endif()
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(release_unknown)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "unknown: ${release_unknown}")
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${release_version} ${release_time} ${release_commit}")
    endif()
endif()
