# glibc with libstdc++ for 64-bit Arm Linux, built by Debian's cross
# compiler into one static program, run by qemu's user mode. The libraries
# are Debian's own arm64 packages (libc6-dev:arm64, libstdc++-12-dev:arm64,
# installed for a foreign architecture), which get Debian's security
# updates, unlike the cross compiler's own copies in /usr/aarch64-linux-gnu.
include("${CMAKE_CURRENT_LIST_DIR}/need.cmake")
find_tool(AARCH64_GXX aarch64-linux-gnu-g++)
need(aarch64 "aarch64-linux-gnu-g++ (Debian package g++-aarch64-linux-gnu)" AARCH64_GXX)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
if(AARCH64_GXX)
    execute_process(COMMAND "${AARCH64_GXX}" -dumpversion OUTPUT_VARIABLE gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${AARCH64_GXX}" -print-file-name=include OUTPUT_VARIABLE gcc_include
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(libs /usr/lib/aarch64-linux-gnu)
    set(gcc_libs /usr/lib/gcc/aarch64-linux-gnu/${gcc})
    set(arm64_libs "")
    if(EXISTS ${libs}/libc.a AND EXISTS ${gcc_libs}/libstdc++.a)
        set(arm64_libs ON)
    endif()
    need(aarch64 "libc6-dev:arm64 and libstdc++-${gcc}-dev:arm64 (after dpkg --add-architecture arm64)" arm64_libs)
    # The cross compiler looks in its own folders first. -nostdinc drops
    # them, and the arm64 packages' headers are named in the order Debian's
    # own arm64 g++ searches them, with the compiler's own (stddef.h,
    # arm_neon.h); -B and -L come before the built-in folders for the
    # libraries and the start files. They go with the compiler, since the
    # presets set the flags.
    set(CMAKE_CXX_COMPILER
        "${AARCH64_GXX}" -nostdinc
        -isystem /usr/include/c++/${gcc} -isystem /usr/include/aarch64-linux-gnu/c++/${gcc}
        -isystem /usr/include/c++/${gcc}/backward -isystem ${gcc_include}
        -isystem /usr/include/aarch64-linux-gnu -isystem /usr/include
        -B${gcc_libs}/ -B${libs}/ -L${gcc_libs} -L${libs})
endif()
include("${CMAKE_CURRENT_LIST_DIR}/cross-boost.cmake")
