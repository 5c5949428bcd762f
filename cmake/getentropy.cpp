// Stands in for the getentropy that bare-metal newlib lacks; nothing in
// hottest-planet calls it.
#include <cerrno>
#include <cstddef>

extern "C" int getentropy(void*, std::size_t)
{
    errno = ENOSYS;
    return -1;
}
