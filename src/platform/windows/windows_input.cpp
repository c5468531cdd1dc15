/*
 * A detached thread waits on the console, picks the key events out of each batch of records and
 * feeds them, with holds only it touches, into the caller's key table and presses. Its wait is cut
 * short when a hold is due to run out, so releases come on time without new input. Each read also
 * sets an event that ends the caller's rest; before StartConsoleInput has made that event, a rest
 * is a plain sleep.
 */
#include "platform/windows/windows_input.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/windows/console_host.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/windows_state.h"

constexpr DWORD RECORDS_PER_READ = 128;


// The key events, apart; a terminal's focus events say where its keys go.
static size_t KeyEvents(const INPUT_RECORD* records, DWORD count, ConsoleKeyEvent* events)
{
    size_t keys = 0;
    for (DWORD i = 0; i < count; i++)
        if (records[i].EventType == KEY_EVENT)
            events[keys++] = {records[i].Event.KeyEvent.wVirtualKeyCode, records[i].Event.KeyEvent.bKeyDown != 0};
        else if (records[i].EventType == FOCUS_EVENT)
            NoteConsoleFocus(records[i].Event.FocusEvent.bSetFocus != 0);
    return keys;
}

static void ReadInput(HANDLE input, KeyStateTable* keys, KeyPresses* presses, const std::atomic<bool>* asyncKeysWork)
{
    KeyHolds* holds = new KeyHolds{};  // never freed: the thread runs until the process ends
    INPUT_RECORD records[RECORDS_PER_READ];
    ConsoleKeyEvent events[RECORDS_PER_READ];
    for (;;) {
        // A release due in 40 gives a wait of 40, one due in 900 a wait of 250.
        const uint32_t wait = std::min<uint32_t>(TimeToNextRelease(*holds, BackendTime()), 250);
        const DWORD woke = WaitForSingleObject(input, wait);
        DWORD count = 0;
        if (woke == WAIT_OBJECT_0 && ReadConsoleInputA(input, records, RECORDS_PER_READ, &count)) {
            FeedConsoleKeys(*holds, *keys, *presses, events, KeyEvents(records, count, events), *asyncKeysWork,
                            BackendTime());
            // Set also for a batch without keys; several reads before a rest leave just one
            // wake-up.
            SetEvent(Windows.input_arrived);
        } else if (woke != WAIT_TIMEOUT) {
            Sleep(250);  // standard input is no console: nothing to read, but no need to spin
        }
        ExpireKeyHolds(*holds, *keys, BackendTime());
    }
}

void StartConsoleInput(KeyStateTable* keys, KeyPresses* presses, const std::atomic<bool>* asyncKeysWork)
{
    // Made before the thread that sets it starts; auto-reset, so one wait uses up the signal.
    Windows.input_arrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread(ReadInput, GetStdHandle(STD_INPUT_HANDLE), keys, presses, asyncKeysWork).detach();
}

void RestUntilConsoleInput(uint32_t milliseconds)
{
    if (Windows.input_arrived)
        WaitForSingleObject(Windows.input_arrived, milliseconds);
    else
        Sleep(milliseconds);
}
