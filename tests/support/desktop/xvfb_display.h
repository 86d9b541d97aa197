#pragma once
// A virtual X screen of its own for one test: Xvfb on a display number it
// picks itself among the free ones, ended with the object.
#include <memory>
#include <string>

#include "child_process.h"

namespace velmor::testing {

class XvfbDisplay {
public:
    XvfbDisplay();

    // Whether the Xvfb program is installed at all.
    static bool available();
    // ":N", or empty when the server did not start; `failure` says why.
    const std::string& name() const { return name_; }
    const std::string& failure() const { return failure_; }

    static constexpr int width = 1024;
    static constexpr int height = 768;

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    std::string failure_;
};

}  // namespace velmor::testing
