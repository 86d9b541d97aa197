#pragma once
// The merged text held in a string, with a capacity and a save that can fail.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "block.h"
#include "errors.h"
#include "messages.h"
#include "ports/merged_text.h"

namespace velmor::testing {

class FakeMergedText : public MergedText {
public:
    std::string bytes;
    std::size_t capacity = std::string::npos;
    std::optional<std::string> failSaveWith;  // the message a save throws
    std::vector<std::pair<std::string, std::string>> saved;  // path, bytes

    void Clear() override { bytes.clear(); }
    void Append(const Block& block) override
    {
        const std::string piece = block.bytes() + "\r\n";
        if (capacity != std::string::npos && bytes.size() + piece.size() > capacity)
            throw EOutOfResources(messages::textFull);
        bytes += piece;
    }
    void SaveToFile(const std::string& path) const override
    {
        if (failSaveWith)
            throw EFCreateError(*failSaveWith);
        const_cast<FakeMergedText*>(this)->saved.emplace_back(path, bytes);
    }
};

}  // namespace velmor::testing
