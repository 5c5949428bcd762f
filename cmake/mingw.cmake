# The Windows runtime with libstdc++, built by MinGW-w64 as one static
# program, run by wine.
include("${CMAKE_CURRENT_LIST_DIR}/need.cmake")
find_tool(MINGW_GXX x86_64-w64-mingw32-g++)
need(mingw "x86_64-w64-mingw32-g++ (Debian package g++-mingw-w64-x86-64)" MINGW_GXX)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER "${MINGW_GXX}")
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
include("${CMAKE_CURRENT_LIST_DIR}/cross-boost.cmake")
