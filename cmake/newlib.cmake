# newlib, the C library under Cygwin, with libstdc++: an Arm program whose
# standard streams reach the host through semihosting, run by qemu-arm. This
# tests newlib's stdio, not Cygwin itself.
include("${CMAKE_CURRENT_LIST_DIR}/need.cmake")
find_tool(ARM_GXX arm-none-eabi-g++)
need(newlib "arm-none-eabi-g++ (Debian package gcc-arm-none-eabi)" ARM_GXX)
# The compiler names a file it cannot find without a folder.
foreach(file rdimon.specs libstdc++.a)
    set(path "")
    if(ARM_GXX)
        execute_process(COMMAND "${ARM_GXX}" -print-file-name=${file} OUTPUT_VARIABLE path
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    set(found OFF)
    if(IS_ABSOLUTE "${path}")
        set(found ON)
    endif()
    need(newlib "newlib's ${file} (Debian packages libnewlib-arm-none-eabi and libstdc++-arm-none-eabi-newlib)" found)
endforeach()

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER "${ARM_GXX}")
set(CMAKE_EXE_LINKER_FLAGS_INIT --specs=rdimon.specs)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
set(CMAKE_PROJECT_hottest-planet_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/newlib-stub.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/cross-boost.cmake")
