// The same blocks and changes through JUCE and through our harness, and a
// bit-for-bit comparison of what comes out.
#pragma once

#include <string>
#include <vector>

#include "tests/juce_host/juce_plugin.h"
#include "tests/juce_host/reference_plugin.h"
#include "tests/juce_host/script.h"

namespace renders {

// Plays the blocks in place over samples (which must hold them all) through
// a prepared instance: JUCE gets each change by setValue before its block,
// the harness as one point at offset 0, as JUCE passes it on.
void play(hosted::JucePlugin& plugin, const std::vector<script::Block>& blocks, float* samples);
void play(reference::Plugin& plugin, const std::vector<script::Block>& blocks, float* samples);

// A fresh instance prepared at the rate for blocks up to 4096, then the blocks.
std::vector<float> throughJuce(const std::string& bundlePath, double sampleRate,
                               const std::vector<script::Block>& blocks, const std::vector<float>& input);
std::vector<float> throughHarness(const std::string& bundlePath, double sampleRate,
                                  const std::vector<script::Block>& blocks, const std::vector<float>& input);

// Where the two outputs first differ in their bits (block, offset, values),
// or empty if they are identical.
std::string firstDifference(const std::vector<float>& juce, const std::vector<float>& harness,
                            const std::vector<script::Block>& blocks);

}  // namespace renders
