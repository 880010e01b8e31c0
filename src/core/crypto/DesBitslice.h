#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Wider kernels chosen at run time where the compiler can build code for another instruction set per function.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAVOLIN_DES_X86 1
#endif

// DES-CBC decryption of many blocks at once, one bit of every block per
// machine word (bitsliced), several times faster per core than a table
// cipher. It works in whole batches; callers decrypt the rest another way.
// Usable on any thread, no allocation.
namespace des {

// The round keys of a decryption as masks: [r][i] is all ones where bit i + 1
// of the key of round r + 1 of the decryption (encryption's round 16 - r) is set.
using DecryptMasks = uint64_t[16][48];

struct BitsliceKernel {
    const char* name;
    size_t batch;  // blocks per batch
    bool (*supported)();
    // Decrypts the whole batches of the first blocks blocks; chain is the
    // cipher block before in and becomes the last one decrypted. Answers the
    // blocks decrypted. out may equal in.
    size_t (*run)(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out);
};

// Every kernel built into the program, the fastest first.
std::span<const BitsliceKernel> bitsliceKernels();
// The fastest kernel this processor runs.
const BitsliceKernel& bitsliceKernel();

} // namespace des

// Decrypts the whole batches among the first blocks blocks of in into out
// (which may equal in) with the 8-byte key (parity bits ignored); chain is
// the cipher block before in (or the IV) and becomes the last block
// decrypted. Answers the number of blocks decrypted, a multiple of the
// kernel's batch (by default the fastest kernel's).
size_t desBitsliceCbcDecrypt(const uint8_t* key, uint8_t* chain, const uint8_t* in, size_t blocks, uint8_t* out,
                             const des::BitsliceKernel& kernel = des::bitsliceKernel());
