#pragma once
// A Wayland compositor of its own for one test: Debian's weston, headless,
// with its debug protocols on so that weston-screenshooter may take the
// screen, under its desktop shell.
#include <memory>
#include <string>

#include "child_process.h"

namespace velmor::testing {

class WestonDisplay {
public:
    // `runtimeFolder`: a fresh folder of its own (XDG_RUNTIME_DIR).
    explicit WestonDisplay(const std::string& runtimeFolder);

    // Whether weston and weston-screenshooter are installed.
    static bool available();
    // The socket's name (WAYLAND_DISPLAY), or empty when weston did not
    // start; `failure` says why.
    const std::string& name() const { return name_; }
    const std::string& failure() const { return failure_; }

    // Takes the screen into a PNG file in `folder` (made); its path, or
    // empty when no screenshot came.
    std::string screenshot(const std::string& folder) const;

private:
    std::string runtimeFolder_;
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    std::string failure_;
};

}  // namespace velmor::testing
