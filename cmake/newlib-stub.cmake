# This bare-metal newlib lacks getentropy, which its libstdc++ links to and
# the program never calls. The call below runs once the target exists.
set(NEWLIB_STUB "${CMAKE_CURRENT_LIST_DIR}/getentropy.cpp")
cmake_language(DEFER CALL target_sources hottest-planet PRIVATE "${NEWLIB_STUB}")
