// The bitsliced DES kernel on 256-bit words, for processors with AVX2 (chosen at run time).
#include "core/crypto/DesBitslice.h"
#include "core/crypto/DesTables.h"

#include <cstddef>
#include <cstdint>
#include <string.h>

#if defined(TAVOLIN_DES_X86)
#pragma GCC push_options
#pragma GCC target("avx2")
#include "core/crypto/DesBitsliceKernel.h"

size_t des::cbcDecryptBatchesAvx2(const DecryptMasks& km, uint8_t* chain, const uint8_t* in, size_t blocks,
                                  uint8_t* out)
{
    return DesBitsliceKernel<PlainWords<4>>::run(km, chain, in, blocks, out);
}
#pragma GCC pop_options
#endif
