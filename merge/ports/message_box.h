#pragma once
#include <string>

namespace velmor {

// The plain information box (no icon, one OK button).
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows `text` as it is, plain text and every line of it, and returns
    // when the box is closed. tests/contract holds every box to this.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace velmor
