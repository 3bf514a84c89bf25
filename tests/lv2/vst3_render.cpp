/*
 * Plays one input and one block list through the VST 3 bundle and through an LV2 instance, so that
 * a caller can compare the two outputs. Both renderers walk the blocks in order and advance
 * through the input by each block's sample count, so the counts must add up to no more than the
 * input holds. An empty block list, or an instance that cannot be made, aborts the program.
 */
#include "tests/lv2/vst3_render.h"

#include <algorithm>
#include <cstdlib>

#include "host/parameter_changes.h"
#include "metadata/parameters.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/bundle.h"

namespace lv2test {

namespace {

void addChanges(host::PluginInstance& instance, host::ParameterChanges& changes, const Block& block)
{
    // The change queues carry normalized values, so each plain value is converted first; the LV2
    // controls take the plain ones.
    for (uint64_t k = 0; k < parameterCount; ++k)
        changes.add({parameterRows[k].id, 0, instance.plainToNormalized(parameterRows[k].id, block.values[k])});
}

}  // namespace

test::Values shelfValues(float cutoff, float gain)
{
    return test::defaultsWith(dataCutoffParameterId, cutoff).with(dataGainParameterId, gain);
}

std::vector<float> renderVst3(const std::vector<float>& in, double sampleRate, const std::vector<Block>& blocks)
{
    auto instance = test::instance();
    size_t longest = 1;
    for (const Block& b : blocks)
        longest = std::max(longest, b.samples);
    if (!instance || !instance->activate(sampleRate, static_cast<int32_t>(longest)) || blocks.empty())
        std::abort();
    // As shelvix-host render does: the first values, then a reactivation
    // that applies them without a glide.
    host::ParameterChanges start;
    addChanges(*instance, start, blocks.front());
    float none = 0;
    // With zero samples the call only delivers the changes, and no input is used up.
    instance->process(&none, &none, 0, &start);
    instance->activate(sampleRate, static_cast<int32_t>(longest));

    std::vector<float> out(in.size());
    size_t at = 0;
    // The first block is compared with itself and so sends nothing; gains of 0, 0 and 6 dB send
    // changes with the third block only.
    const Block* previous = &blocks.front();
    for (const Block& b : blocks) {
        host::ParameterChanges changes;
        if (b.values != previous->values)
            addChanges(*instance, changes, b);
        instance->process(in.data() + at, out.data() + at, static_cast<int32_t>(b.samples),
                          changes.queueCount() == 0 ? nullptr : &changes);
        at += b.samples;
        previous = &b;
    }
    return out;
}

std::vector<float> renderLv2(const std::vector<float>& in, double sampleRate, const std::vector<Block>& blocks)
{
    Instance lv2(sampleRate);
    if (!lv2.valid() || blocks.empty())
        std::abort();
    for (uint64_t k = 0; k < parameterCount; ++k)
        lv2.control(k) = blocks.front().values[k];
    lv2.activate();
    std::vector<float> out;
    size_t at = 0;
    for (const Block& b : blocks) {
        for (uint64_t k = 0; k < parameterCount; ++k)
            lv2.control(k) = b.values[k];
        const std::vector<float> part = lv2.run(
            std::vector<float>(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + b.samples)));
        out.insert(out.end(), part.begin(), part.end());
        at += b.samples;
    }
    return out;
}

std::vector<Block> steadyBlocks(size_t count, size_t block, float cutoff, float gain)
{
    std::vector<Block> blocks;
    // The last block takes what is left: 1000 samples in blocks of 256 give 256, 256, 256 and 232.
    // A block size of 0 would never advance.
    for (size_t at = 0; at < count; at += block)
        blocks.push_back({std::min(block, count - at), shelfValues(cutoff, gain)});
    return blocks;
}

}  // namespace lv2test
