#include "errors.h"

#include <cstring>

namespace velmor {

std::string systemReason(int error)
{
    if (error == 0)
        return {};
    char buffer[256];
    // The GNU strerror_r, which may return a static text instead of filling
    // the buffer; unlike strerror it is safe on any thread.
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace velmor
