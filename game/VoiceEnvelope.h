#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The loudness envelope of a spoken line: one byte per millisecond of its wave image (44-byte
// header, then the samples), taken as the last byte of each millisecond and rescaled so that the
// quietest is 0 and the loudest just under 256. It is meant for 8-bit unsigned mono lines
// centred at 128, which every line ships as.
//
// Empty for an image shorter than its header or whose byte rate is under 1000 (no byte per
// millisecond to read). A data size larger than the image holds is cut to what it holds. Sums
// are taken in 64 bits, so lines of any length the reader accepts are measured.
// `raw`, when given, receives the bytes read before rescaling.
std::vector<uint8_t> MakeVoiceEnvelope(const uint8_t* image, size_t imageSize,
                                       std::vector<uint8_t>* raw = nullptr);
