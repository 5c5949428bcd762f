# glibc with LLVM's C++ library, libc++, the one macOS and FreeBSD build with.
include("${CMAKE_CURRENT_LIST_DIR}/need.cmake")
find_tool(CLANGXX clang++)
need(libcxx "clang++ (Debian package clang)" CLANGXX)
file(GLOB LIBCXX /usr/lib/llvm-*/lib/libc++abi.so /usr/lib/*/libc++abi.so)
file(GLOB LIBCXX_HEADERS /usr/lib/llvm-*/include/c++/v1/iostream /usr/include/c++/v1/iostream)
need(libcxx "libc++ (Debian packages libc++-dev and libc++abi-dev)" LIBCXX_HEADERS)
need(libcxx "libc++abi (Debian package libc++abi-dev)" LIBCXX)

set(CMAKE_CXX_COMPILER "${CLANGXX}")
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
