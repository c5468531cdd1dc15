/*
 * Feeds timed batches of key events into a key table and compares what a key query then answers at
 * chosen times. The batches of a case go in first, in order, and its looks follow in order. That
 * order matters, because a look uses up the pressed bit: a second look at the same key tells only
 * whether it is still held. Nothing expires the holds between looks, so the query itself must
 * weigh an estimated hold against the time it is given.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/windows/console_keys.h"

namespace {

// Events delivered by one read. Without a live keyboard state, a press and release of one key in
// the same batch count as a tap with an estimated hold, while a release in a later batch ends the
// hold at once.
struct Batch {
    uint32_t time;
    std::vector<ConsoleKeyEvent> events;
};

struct Look {
    uint32_t time;
    int virtualKey;
    int16_t state;  // as the query answers: 0x8000 held, 1 pressed since the last query
};

struct ConsoleKeysCase {
    const char* name;
    bool asyncKeysWork;
    std::vector<Batch> batches;  // fed before the looks
    std::vector<Look> looks;
};

// 0x8001 is beyond a signed 16-bit value, so the cast keeps the bits and gives the negative number
// that the query returns.
constexpr int16_t HELD_PRESSED = (int16_t)0x8001;
constexpr int16_t HELD = (int16_t)0x8000;
constexpr int16_t PRESSED = 1;

const ConsoleKeysCase CASES[] = {
    {"a press without its release, as from a terminal, is held over the repeat delay",
     false,
     {{1000, {{'W', true}, {'W', false}}}},
     {{1000, 'W', HELD_PRESSED}, {1000 + INITIAL_HOLD_MS - 1, 'W', HELD}, {1000 + INITIAL_HOLD_MS, 'W', 0}}},
    {"a repeat holds a little past itself",
     false,
     {{1000, {{'W', true}, {'W', false}}}, {1500, {{'W', true}, {'W', false}}}},
     {{1500 + REPEAT_HOLD_MS - 1, 'W', HELD_PRESSED}, {1500 + REPEAT_HOLD_MS, 'W', 0}}},
    {"ESC tapped is held only briefly",
     false,
     {{1000, {{KeyEscape, true}, {KeyEscape, false}}}},
     {{1000 + REPEAT_HOLD_MS, KeyEscape, PRESSED}, {1000 + REPEAT_HOLD_MS, KeyEscape, 0}}},
    {"where the keyboard state follows the keys, a tap is only a press",
     true,
     {{1000, {{'W', true}, {'W', false}}}},
     {{1000, 'W', PRESSED}, {1000, 'W', 0}}},
    {"a key down is held until its key up, however long",
     false,
     {{1000, {{'W', true}}}},
     {{1000, 'W', HELD_PRESSED}, {90000, 'W', HELD}}},
    {"the key up in a later read releases it",
     false,
     {{1000, {{'W', true}}}, {1200, {{'W', false}}}},
     {{1200, 'W', PRESSED}, {1200, 'W', 0}}},
    {"the key up of another key between them is no tap",
     false,
     {{1000, {{'W', true}, {'A', true}, {'W', false}}}},
     {{90000, 'W', PRESSED}, {90000, 'A', HELD_PRESSED}}},
    {"a key up ends an estimated hold at once",
     false,
     {{1000, {{'W', true}, {'W', false}}}, {1100, {{'W', false}}}},
     {{1100, 'W', PRESSED}, {1100, 'W', 0}}},
    {"keys beyond the table are ignored",
     false,
     {{1000, {{300, true}, {-1, true}, {'S', true}}}},
     {{1000, 'S', HELD_PRESSED}, {1000, 300, 0}}},
};

void PrintTo(const ConsoleKeysCase& test, std::ostream* out)
{
    *out << test.name;
}

class ConsoleKeys : public testing::TestWithParam<ConsoleKeysCase> {};

TEST_P(ConsoleKeys, ReadsAsTheQueryAnswers)
{
    const ConsoleKeysCase& test = GetParam();
    KeyHolds holds{};
    KeyStateTable keys{};
    for (const Batch& batch : test.batches) {
        // Holds that ran out since the last batch must end before the new events are judged.
        ExpireKeyHolds(holds, keys, batch.time);
        FeedConsoleKeys(holds, keys, batch.events.data(), batch.events.size(), test.asyncKeysWork, batch.time);
    }
    for (const Look& look : test.looks)
        EXPECT_EQ(QueryKey(keys, look.virtualKey, look.time), look.state)
            << "key " << look.virtualKey << " at " << look.time;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleKeys, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ConsoleKeysCase>& info) {
                             // Test names allow only letters, digits and underscores. Names
                             // differing only in punctuation would therefore collide.
                             std::string name;
                             for (const char* c = info.param.name; *c; c++)
                                 name += std::isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

}  // namespace
