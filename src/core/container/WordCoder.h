#pragma once
#include <cstdint>

// The data files' zero-run coder over 16-bit little-endian words (constants in
// ContainerFormat.h). Runs of three or more zero words become one escape pair
// per 65535 words; the escaped literal becomes the escape and a masked zero;
// every other word is stored XOR the mask.

// Encodes `words` plain words into out, which has room for outCapacity bytes.
// Like the stored format expects, it gives up as soon as no more than 8 bytes
// of room remain before a plain word. The encoded byte count, or -1.
int64_t encodeWords(const uint8_t* plain, int64_t words, uint8_t* out, int64_t outCapacity);

// Decodes encBytes bytes of stored words into dest, writing at most destWords
// words (later words are dropped). The number of words produced up to
// destWords, or -1 when the data end inside an escape pair.
int64_t decodeWords(const uint8_t* enc, int64_t encBytes, uint8_t* dest, int64_t destWords);

// Decodes without keeping the words, for a block that is only checked and
// skipped: the number of words produced up to destWords (-1 as decodeWords),
// and in sum the word sum of the first destWords / 2 whole 32-bit words.
int64_t scanWords(const uint8_t* enc, int64_t encBytes, int64_t destWords, uint32_t* sum);

// The sum modulo 2^32 of the whole little-endian 32-bit words of size bytes.
uint32_t wordSum(const uint8_t* p, int64_t size);
