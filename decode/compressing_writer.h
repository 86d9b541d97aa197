#pragma once
// Writes a compressed target: what is written into it leaves compressed, in
// the format the target's name asks for (-o all.pgn.zst). zstd compresses
// with one worker per core, so that compressing costs little more time than
// writing; gzip, bzip2 and xz come from libarchive.
#include <memory>
#include <string>
#include <string_view>

namespace velmor::decode {

enum class TargetPacking { plain, gzip, bzip2, xz, zstd };

// The format that a target's name ends with: .gz, .bz2, .xz or .zst (any
// case); plain for any other name.
TargetPacking targetPackingOf(const std::string& name);

class CompressingWriter {
public:
    // Writes the compressed bytes at the file position of `fd`, which stays
    // open. `packing` is not plain.
    CompressingWriter(int fd, TargetPacking packing);
    ~CompressingWriter();
    CompressingWriter(const CompressingWriter&) = delete;
    CompressingWriter& operator=(const CompressingWriter&) = delete;

    // EOutOfResources("Failed to Save Stream"), with the reason, when the
    // compressed bytes cannot be written.
    void write(std::string_view bytes);
    // Ends the compressed stream and writes all of it; nothing is complete
    // without it.
    void finish();

    class Engine;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace velmor::decode
