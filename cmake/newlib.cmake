# newlib, the C library under Cygwin, with libstdc++: an Arm program whose
# standard streams reach the host through semihosting, run by qemu-arm. This
# tests newlib's stdio, not Cygwin itself.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT --specs=rdimon.specs)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
set(CMAKE_PROJECT_hottest-planet_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/newlib-stub.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/cross-boost.cmake")
