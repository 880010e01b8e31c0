#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The MD5 compression function over whole 64-byte blocks. Its chain of
// dependent steps is all the digest costs, so reading a data file waits for
// it: the own kernel keeps the fewest operations on that chain.
namespace md5 {

struct CompressKernel {
    const char* name;
    // Folds count blocks of 64 bytes (any alignment) into the four state words.
    void (*run)(uint32_t* state, const uint8_t* blocks, size_t count);
};

// Every kernel built into the program, the fastest first; all run on any processor.
std::span<const CompressKernel> compressKernels();
// The fastest kernel.
const CompressKernel& compressKernel();

} // namespace md5
