# glibc with libstdc++ for 64-bit Arm Linux, built by Debian's cross
# compiler into one static program, run by qemu's user mode.
include("${CMAKE_CURRENT_LIST_DIR}/need.cmake")
find_tool(AARCH64_GXX aarch64-linux-gnu-g++)
need(aarch64 "aarch64-linux-gnu-g++ (Debian package g++-aarch64-linux-gnu)" AARCH64_GXX)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER "${AARCH64_GXX}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/cross-boost.cmake")
