# A cross compiler must not be shown the host's /usr/include, where the
# host's own C library headers would take the place of the target's: it is
# given a folder that holds the host's Boost headers alone.
find_path(HOST_BOOST_INCLUDE_DIR boost/version.hpp PATHS /usr/include /usr/local/include NO_DEFAULT_PATH)
if(HOST_BOOST_INCLUDE_DIR)
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/boost-only")
    file(CREATE_LINK "${HOST_BOOST_INCLUDE_DIR}/boost" "${CMAKE_BINARY_DIR}/boost-only/boost" SYMBOLIC)
    set(Boost_INCLUDE_DIR "${CMAKE_BINARY_DIR}/boost-only" CACHE PATH "Boost headers for the target")
    set(Boost_NO_BOOST_CMAKE ON)
endif()
