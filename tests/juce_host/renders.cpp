/*
 * Plays one script of blocks and parameter changes through either host and reports where the two
 * outputs part. Each rendering starts from a fresh instance, prepares it and hands a copy of the
 * input to the play overload for its type, which walks the buffer block by block and overwrites
 * it. The comparison takes the same block list again to turn a sample index back into a block and
 * an offset.
 */
#include "tests/juce_host/renders.h"

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

namespace renders {

void play(hosted::JucePlugin& plugin, const std::vector<script::Block>& blocks, float* samples)
{
    for (const script::Block& block : blocks) {
        for (const script::Change& change : block.changes)
            plugin.setValue(change.id, change.value);
        plugin.process(samples, block.size);
        samples += block.size;
    }
}

void play(reference::Plugin& plugin, const std::vector<script::Block>& blocks, float* samples)
{
    for (const script::Block& block : blocks) {
        // Starts empty for each block, since a change left over from the block before would be
        // sent twice.
        std::vector<reference::Change> changes;
        for (const script::Change& change : block.changes)
            changes.push_back({change.id, static_cast<double>(change.value)});
        // A refused block is recorded but does not end the run, so the later blocks still meet
        // their own samples.
        EXPECT_TRUE(plugin.process(samples, block.size, changes));
        samples += block.size;
    }
}

std::vector<float> throughJuce(const std::string& bundlePath, double sampleRate,
                               const std::vector<script::Block>& blocks, const std::vector<float>& input)
{
    std::string error;
    auto plugin = hosted::JucePlugin::create(bundlePath, &error);
    if (!plugin) {
        // ASSERT macros need a void function, hence the explicit return. The failure must be
        // recorded here, because two empty results would compare as identical.
        ADD_FAILURE() << error;
        return {};
    }
    plugin->prepare(sampleRate, 4096);
    std::vector<float> samples = input;
    play(*plugin, blocks, samples.data());
    return samples;
}

std::vector<float> throughHarness(const std::string& bundlePath, double sampleRate,
                                  const std::vector<script::Block>& blocks, const std::vector<float>& input)
{
    std::string error;
    auto plugin = reference::Plugin::create(bundlePath, &error);
    if (!plugin) {
        ADD_FAILURE() << error;
        return {};
    }
    EXPECT_TRUE(plugin->activate(sampleRate, 4096));
    std::vector<float> samples = input;
    play(*plugin, blocks, samples.data());
    return samples;
}

namespace {

uint32_t bitsOf(float value)
{
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal the same NaN, both unlike ==.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::string firstDifference(const std::vector<float>& juce, const std::vector<float>& harness,
                            const std::vector<script::Block>& blocks)
{
    std::ostringstream out;
    if (juce.size() != harness.size()) {
        out << "JUCE gave " << juce.size() << " samples, the harness " << harness.size();
        return out.str();
    }
    size_t blockStart = 0, blockIndex = 0;
    for (size_t i = 0; i < juce.size(); ++i) {
        // Moves on to the block that holds sample i: with sizes 3 and 5, sample 4 is offset 1 of
        // block 1. Past the last block the index stays at blocks.size() and the size is printed as
        // 0.
        while (blockIndex < blocks.size() && i >= blockStart + static_cast<size_t>(blocks[blockIndex].size))
            blockStart += static_cast<size_t>(blocks[blockIndex++].size);
        if (bitsOf(juce[i]) != bitsOf(harness[i])) {
            // Nine significant digits are enough to tell any two different floats apart.
            out.precision(9);
            out << "sample " << i << " (block " << blockIndex << " of size "
                << (blockIndex < blocks.size() ? blocks[blockIndex].size : 0) << ", offset " << i - blockStart
                << "): JUCE " << juce[i] << " (0x" << std::hex << bitsOf(juce[i]) << "), harness " << std::dec
                << harness[i] << " (0x" << std::hex << bitsOf(harness[i]) << ")";
            return out.str();
        }
    }
    return {};
}

}  // namespace renders
