// The host objects hold what the other tests rely on: nothing is dropped or
// reallocated silently, the hook and the log see every call in its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/memory_stream.h"
#include "host/parameter_changes.h"

namespace {

// Room for two queues of two points each; a point is given as id, sample offset, value. The two
// limits are hit separately: id 1 runs out of points while a second queue is still free, then id 3
// finds no queue left.
TEST(HostParameterChanges, AddRefusesBeyondTheCapacityAndStoresNothing)
{
    host::ParameterChanges changes(host::ChangesCapacity{2, 2});
    EXPECT_TRUE(changes.add({1, 0, 0.1}));
    EXPECT_TRUE(changes.add({1, 5, 0.2}));
    EXPECT_FALSE(changes.add({1, 9, 0.3})) << "a third point in the queue";
    EXPECT_TRUE(changes.add({2, 0, 0.4}));
    EXPECT_FALSE(changes.add({3, 0, 0.5})) << "a third queue";
    // A refused point must not leave an empty queue behind, which a reader of the list would see
    // as a changed parameter.
    EXPECT_EQ(changes.queueOf(3), nullptr);
    ASSERT_EQ(changes.queueCount(), 2);
    EXPECT_EQ(changes.queue(0).count, 2);
    EXPECT_EQ(changes.queue(1).count, 1);

    changes.clear();
    EXPECT_EQ(changes.queueCount(), 0);
    EXPECT_TRUE(changes.add({3, 0, 0.5})) << "clear frees the room";
}

// The 40 points spread over ids 0 to 9, so 10 queues of 4 points are needed and the requested
// capacity of 1 and 1 gives way.
TEST(HostParameterChanges, ATableLargerThanTheCapacityWidensIt)
{
    std::vector<host::Point> table;
    for (int32_t i = 0; i < 40; ++i)
        table.push_back({static_cast<ParamID>(i % 10), i, i / 40.0});
    host::ParameterChanges changes(table, host::ChangesCapacity{1, 1});
    EXPECT_EQ(changes.capacity.queues, 10);
    EXPECT_EQ(changes.capacity.pointsPerQueue, 4);
    ASSERT_EQ(changes.queueCount(), 10);
    for (int32_t q = 0; q < 10; ++q)
        ASSERT_EQ(changes.queue(q).count, 4) << "queue " << q;
    // Queue 3 receives i = 3, 13, 23 and 33 in that order, so its third point has offset 23.
    EXPECT_EQ(changes.queue(3).points()[2].offset, 23);
}

TEST(HostParameterChanges, TheHookSeesEveryCallWithItsIndexBeforeItIsAnswered)
{
    host::ParameterChanges changes({{7, 0, 0.25}, {8, 3, 0.5}, {8, 6, 0.75}});
    std::vector<std::string> seen;
    changes.hook = [&](host::ChangesCall call, int32_t index) {
        // Indexed by the numeric value of ChangesCall, so the names must stay in the order of the
        // enumerators.
        static const char* const names[] = {"count", "data", "id", "points", "point"};
        seen.push_back(names[static_cast<int>(call)] + std::string(" ") + std::to_string(index));
    };
    IParameterChanges* list = &changes;
    EXPECT_EQ(list->lpVtbl->getParameterCount(list), 2);
    IParamValueQueue* queue = list->lpVtbl->getParameterData(list, 1);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->lpVtbl->getParameterId(queue), 8u);
    EXPECT_EQ(queue->lpVtbl->getPointCount(queue), 2);
    int32_t offset = -1;
    ParamValue value = -1;
    EXPECT_EQ(queue->lpVtbl->getPoint(queue, 1, &offset, &value), kResultOk);
    EXPECT_EQ(offset, 6);
    EXPECT_EQ(value, 0.75);
    EXPECT_EQ(queue->lpVtbl->getPoint(queue, 2, &offset, &value), kInvalidArgument);
    EXPECT_EQ(list->lpVtbl->getParameterData(list, 2), nullptr);
    EXPECT_EQ(list->lpVtbl->getParameterCount(list), 2);
    // The index means something different per call: the running number of the call for count, the
    // queue for data, id and points, the point for point. The refused requests, point 2 and data
    // 2, appear too, because the hook runs before the range check answers.
    EXPECT_EQ(seen, (std::vector<std::string>{"count 0", "data 1", "id 1", "points 1", "point 1", "point 2", "data 2",
                                              "count 1"}));
    EXPECT_EQ(changes.countCalls(), 2);
    changes.clear();
    EXPECT_EQ(changes.countCalls(), 0);
}

TEST(HostMemoryStream, ACapacityCutsWritesAndKeepsTheStorageInPlace)
{
    host::MemoryStream stream({}, 6);
    // Taken while the stream is still empty, so a later reallocation would show as a changed
    // pointer.
    const uint8_t* storage = stream.bytes.data();
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int32_t written = -1;
    EXPECT_EQ(stream.lpVtbl->write(&stream, data, 4, &written), kResultOk);
    EXPECT_EQ(written, 4);
    // Only two of the six bytes are left. A cut write still returns kResultOk, so the written
    // count is the sole sign of the loss.
    EXPECT_EQ(stream.lpVtbl->write(&stream, data, 4, &written), kResultOk);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(stream.bytes.data(), storage) << "the storage was reserved up front";
}

TEST(HostMemoryStream, TheFailingCallFailsWhateverItIsAndTheLogNamesEveryCall)
{
    host::MemoryStream stream({1, 2, 3, 4});
    // Counts calls of every kind from 1: the two seeks are calls 1 and 2, so the first read fails.
    stream.failingCall = 3;
    int64_t at = -1;
    uint8_t buffer[4] = {};
    int32_t got = -1;
    EXPECT_EQ(stream.lpVtbl->seek(&stream, 0, kIBSeekEnd, &at), kResultOk);
    EXPECT_EQ(stream.lpVtbl->seek(&stream, 1, kIBSeekSet, nullptr), kResultOk);
    EXPECT_EQ(stream.lpVtbl->read(&stream, buffer, 2, &got), kResultFalse);
    EXPECT_EQ(got, 0) << "the failing read delivers nothing";
    EXPECT_EQ(stream.lpVtbl->read(&stream, buffer, 2, nullptr), kResultOk);
    // The failed read did not move the position: this one still starts at offset 1, where the byte
    // is 2, and ends at 3, as tell confirms.
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(stream.lpVtbl->tell(&stream, &at), kResultOk);
    EXPECT_EQ(at, 3);
    // A seek is logged with its offset and origin, and a null result pointer adds "null". The
    // failed read is logged like the others and counts in reads.
    EXPECT_EQ(stream.logText(),
              (std::vector<std::string>{"seek 0 2", "seek 1 0 null", "read 2", "read 2 null", "tell"}));
    EXPECT_EQ(stream.reads, 2);

    // Five entries are already in the log, so this loop runs five calls past its room; calls goes
    // on counting after the log has stopped.
    for (size_t i = 0; i < host::MemoryStream::logCapacity; ++i)
        stream.lpVtbl->tell(&stream, &at);
    EXPECT_EQ(stream.log.size(), host::MemoryStream::logCapacity) << "the log stops where its room ends";
    EXPECT_EQ(stream.calls, static_cast<int>(5 + host::MemoryStream::logCapacity));
}

}  // namespace
