/*
 * Turns whatever was thrown into one line of text by rethrowing it and matching the most specific
 * handler first, so that nothing escapes uncaught.
 */
#include "failure_message.h"

#include <new>

#include "errors.h"
#include "messages.h"

namespace velmor::cli {

std::string failureMessage(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const velmor::Exception& e) {
        // The program's own errors may carry a system reason, which is appended after a colon:
        // "what: reason".
        return e.reason().empty() ? std::string(e.what()) : e.what() + std::string(": ") + e.reason();
    } catch (const std::bad_alloc&) {
        return messages::outOfMemory;
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : messages::unexpectedError;
    } catch (...) {
        return messages::unexpectedError;
    }
}

}  // namespace velmor::cli
