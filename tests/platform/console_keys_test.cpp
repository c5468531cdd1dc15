/*
 * Feeds tables of console key events to FeedConsoleKeys and checks what QueryKey then answers for
 * each key. The first suite plays timed batches, expiring old holds before each one, and then
 * makes a list of looks. The second mixes events, presses seen in the polled state and looks in a
 * given order at one fixed time. In both, the holds, the key table and the presses live for one
 * case, and a look uses up the pressed bit, so the order of looks matters.
 */
#include "platform/windows/console_keys.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Batch {
    // Milliseconds on the same clock as the looks; it goes both to the expiry and to the feed.
    uint32_t time;
    std::vector<ConsoleKeyEvent> events;
};

struct Look {
    uint32_t time;
    int virtual_key;
    int16_t state;  // as the query answers: 0x8000 held, 1 pressed since the last query
};

struct ConsoleKeysCase {
    const char* name;
    // Handed to FeedConsoleKeys. When false, a down and up that come together start an estimated
    // hold; when true they leave only the pressed bit.
    bool async_keys_work;
    std::vector<Batch> batches;  // fed before the looks
    std::vector<Look> looks;
};

// 0x8001 is 32769 as an int, too large for int16_t; the cast gives -32767, which has the same
// sixteen bits, so it compares equal to an answer with both bits set.
constexpr int16_t HELD_PRESSED = (int16_t)0x8001;
constexpr int16_t HELD = (int16_t)0x8000;
constexpr int16_t PRESSED = 1;

// Two looks at one time show the pressed bit being used up: ESC answers PRESSED, then 0. In the
// repeat case the first look comes at 1500 + REPEAT_HOLD_MS - 1 and still has the pressed bit,
// since no earlier look took it.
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

// googletest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const ConsoleKeysCase& test, std::ostream* out)
{
    *out << test.name;
}

// A parameter's name as a test name.
std::string TestName(const char* text)
{
    std::string name;
    // googletest allows only letters, digits and underscores here, and wants names unique within a
    // suite, so two cases must differ in more than punctuation. The cast keeps bytes above 0x7F
    // from reaching isalnum as negative numbers, which is undefined.
    for (const char* c = text; *c; c++)
        name += std::isalnum((unsigned char)*c) ? *c : '_';
    return name;
}

class ConsoleKeys : public testing::TestWithParam<ConsoleKeysCase> {};

TEST_P(ConsoleKeys, ReadsAsTheQueryAnswers)
{
    const ConsoleKeysCase& test = GetParam();
    KeyHolds holds{};
    KeyStateTable keys{};
    KeyPresses presses{};
    for (const Batch& batch : test.batches) {
        ExpireKeyHolds(holds, keys, batch.time);
        FeedConsoleKeys(holds, keys, presses, batch.events.data(), batch.events.size(), test.async_keys_work, batch.time);
    }
    // No expiry runs between looks: a hold that ends here, as W's does at 1000 + INITIAL_HOLD_MS,
    // ends through the time given to QueryKey alone.
    for (const Look& look : test.looks)
        EXPECT_EQ(QueryKey(keys, look.virtual_key, look.time), look.state)
            << "key " << look.virtual_key << " at " << look.time;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleKeys, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ConsoleKeysCase>& info) { return TestName(info.param.name); });

// Where the keyboard's state follows the keys, the game polls it and the
// console's events add the presses it did not show: each press once, in
// whatever order the two see it.
struct PairStep {
    enum { Events, StateDown, Look } what;
    std::vector<ConsoleKeyEvent> events;  // Events
    int virtual_key;                       // StateDown, Look
    int16_t state;                        // Look: as the query answers
};

struct PairingCase {
    const char* name;
    std::vector<PairStep> steps;
};

PairStep Fed(std::vector<ConsoleKeyEvent> events) { return {PairStep::Events, std::move(events), 0, 0}; }
PairStep StateDown(int virtualKey) { return {PairStep::StateDown, {}, virtualKey, 0}; }
// From here on the plain name Look means this function and hides the struct of the same name, so
// code that uses the struct belongs above.
PairStep Look(int virtualKey, int16_t state) { return {PairStep::Look, {}, virtualKey, state}; }

const ConsoleKeyEvent ESC_DOWN = {KeyEscape, true};
const ConsoleKeyEvent ESC_UP = {KeyEscape, false};
const ConsoleKeyEvent W_DOWN = {'W', true};
const ConsoleKeyEvent W_UP = {'W', false};

// In the third case the event comes first and the state confirms the same press, so one look
// answers HELD_PRESSED. For the next press the state comes first, and its late down event must
// then add nothing: the look answers 0.
const PairingCase PAIRING_CASES[] = {
    {"a press whose events come after the game acted on the state and cleared the key is no press again",
     {StateDown(KeyEscape), Look(KeyEscape, 0), Fed({ESC_DOWN, ESC_UP}), Look(KeyEscape, 0)}},
    {"nor when its key-up comes later still",
     {StateDown(KeyEscape), Look(KeyEscape, 0), Fed({ESC_DOWN}), Look(KeyEscape, 0), Fed({ESC_UP}),
      Look(KeyEscape, 0)}},
    {"an event first and the state showing it after are one press, and the next late event pairs too",
     {Fed({ESC_DOWN}), StateDown(KeyEscape), Look(KeyEscape, HELD_PRESSED), Fed({ESC_UP}), Look(KeyEscape, 0),
      StateDown(KeyEscape), Fed({ESC_DOWN, ESC_UP}), Look(KeyEscape, 0)}},
    {"a tap between two looks of the state is one press",
     {Fed({W_DOWN, W_UP}), Look('W', PRESSED), Look('W', 0)}},
    {"after a tap the state missed, the next press's late event is still no second press",
     {Fed({W_DOWN, W_UP}), Look('W', PRESSED), StateDown('W'), Fed({W_DOWN, W_UP}), Look('W', 0)}},
    {"the repeats of a held key are no presses",
     {Fed({W_DOWN}), Look('W', HELD_PRESSED), Fed({W_DOWN}), Fed({W_DOWN}), Look('W', HELD)}},
};

void PrintTo(const PairingCase& test, std::ostream* out)
{
    *out << test.name;
}

class KeyPressPairing : public testing::TestWithParam<PairingCase> {};

TEST_P(KeyPressPairing, CountsEachPressOnce)
{
    KeyHolds holds{};
    KeyStateTable keys{};
    KeyPresses presses{};
    int step = 0;
    // The time stays at 1000 throughout, so no answer can change by a hold running out, only by
    // the order of steps. The step number in a failure counts from 1.
    for (const PairStep& s : GetParam().steps) {
        step++;
        if (s.what == PairStep::Events)
            FeedConsoleKeys(holds, keys, presses, s.events.data(), s.events.size(), true, 1000);
        else if (s.what == PairStep::StateDown)
            StateShowsPress(presses, s.virtual_key);
        else
            EXPECT_EQ(QueryKey(keys, s.virtual_key, 1000), s.state) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyPressPairing, testing::ValuesIn(PAIRING_CASES),
                         [](const testing::TestParamInfo<PairingCase>& info) { return TestName(info.param.name); });

}  // namespace
