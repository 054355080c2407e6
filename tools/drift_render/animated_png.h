// drift-render's animated PNGs (APNG: acTL, fcTL, fdAT): the picture as it arrives
// at a speed in bits a second, BitsPerByte a byte as a modem sends them, in frames
// at a rate; or a picture that blinks as a two-frame loop.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "platform/vga_text/vga_font.h"
#include "tools/drift_render/loaded_picture.h"
#include "tools/drift_render/picture_outputs.h"
#include "viewer/viewer.h"

// The bounds of an animation: frames (five minutes at ten a second), the bytes of
// its compressed frames, the rate, the speed. A picture that has not arrived
// whole within them is cut there: its last frame is the whole picture.
const uint32_t MostAnimationFrames = 3000;
const size_t MostAnimationBytes = 64 << 20;
const int MostFramesPerSecond = 70;  // a VGA's frames
const int DefaultFramesPerSecond = 10;
const uint32_t MostBitsPerSecond = 100000000;

// The bytes of the file that have arrived by the end of frame time frame (from 1),
// which that frame shows.
inline uint32_t BytesArrivedBy(uint32_t frame, uint32_t bitsPerSecond, int framesPerSecond) {
    return static_cast<uint32_t>(static_cast<uint64_t>(frame) * bitsPerSecond / (BitsPerByte * framesPerSecond));
}

// What an animation came to: its frames as written (frame times without a change
// are the frame before's), and a line for the user when it was cut or did not
// blink ("" otherwise).
struct AnimationResult {
    uint32_t Frames;
    std::string Said;
};

// Writes the animation the request asks of the file (its bytes), whose whole
// picture is loaded and kept apart in whole, to out. False and why in error when
// it cannot be written.
bool WriteAnimatedPng(const std::string& fileBytes, const char* name, const LoadedPicture& whole,
                      const RenderRequest& request, const VgaFont& vgaFont, FILE* out, AnimationResult& result,
                      std::string& error);
