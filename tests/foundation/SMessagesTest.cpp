// The deferred message queue against a plain list that walks every message: an equal message
// waiting already is dropped, an id and parameter pair is found at its place, withdrawing an
// object's messages takes every one naming it, and the order stays first in, first out.
#include "foundation/SMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Message = std::pair<int32_t, intptr_t>;

std::vector<Message> Contents(const SMessages& queue)
{
    std::vector<Message> out;
    for (int32_t i = 1; i <= queue.GetCount(); ++i)
        out.emplace_back(queue.GetAt(i)->id, queue.GetAt(i)->parameter);
    return out;
}

TEST(MessagesTest, QueueMatchesAWalkOverEveryMessage)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        SMessages queue;
        std::vector<Message> reference;
        auto find = [&](const Message& m) {
            for (size_t i = 0; i < reference.size(); ++i)
                if (reference[i] == m)
                    return int32_t(i + 1);
            return int32_t(0);
        };
        for (int step = 0; step < 3000; ++step) {
            // Few ids and parameters, so that duplicates, shared parameters and parameter 0 are common.
            const Message m{MSG_FIRST + int32_t(random() % 4), intptr_t(random() % 6)};
            switch (random() % 6) {
            case 0:
            case 1:
            case 2: {
                const bool appended = find(m) == 0;
                if (appended)
                    reference.push_back(m);
                ASSERT_EQ(queue.Append(m.first, m.second), appended);
                break;
            }
            case 3: {
                const int32_t at = find(m);
                ASSERT_EQ(queue.Find(m.first, m.second), at);
                queue.RemoveAt(at);
                if (at != 0)
                    reference.erase(reference.begin() + (at - 1));
                break;
            }
            case 4: {
                const std::unique_ptr<SBroadcastMessage> first = queue.TakeFirst();
                ASSERT_EQ(first != nullptr, !reference.empty());
                if (first) {
                    EXPECT_EQ(Message(first->id, first->parameter), reference.front());
                    reference.erase(reference.begin());
                }
                break;
            }
            default:
                queue.RemoveAllNaming(m.second);
                if (m.second != 0)
                    std::erase_if(reference, [&](const Message& r) { return r.second == m.second; });
                break;
            }
            ASSERT_EQ(Contents(queue), reference) << "step " << step;
        }
        for (int32_t id = MSG_FIRST; id < MSG_FIRST + 4; ++id)
            for (intptr_t p = 0; p < 6; ++p)
                EXPECT_EQ(queue.Find(id, p), find({id, p}));
    }
}

} // namespace
