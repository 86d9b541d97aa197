#pragma once
// What velmor-merge prints for a failure that ends it, whatever was thrown:
// the program's own errors with the system's reason, the window's words for
// memory running out, and for anything else its text, or a fixed one when
// it has none. Nothing may end the program without a message.
#include <exception>
#include <string>

namespace velmor::cli {

// The message for the exception `thrown`, without the program's name.
std::string failureMessage(const std::exception_ptr& thrown);

}  // namespace velmor::cli
