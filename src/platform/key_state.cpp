/*
 * Keeps for each virtual key whether it is held and whether it was pressed since its last query,
 * in atomics that presses and releases write and QueryKey reads. Codes outside the table are
 * ignored, and a query of one gives 0.
 */
#include "platform/key_state.h"

static bool IsKey(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < VIRTUAL_KEY_COUNT;
}

void PressKey(KeyStateTable& table, int virtualKey)
{
    if (!IsKey(virtualKey))
        return;
    table.hold_ends[virtualKey] = false;
    table.held[virtualKey] = true;
    table.pressed_since_query[virtualKey] = true;
}

void PressKeyUntil(KeyStateTable& table, int virtualKey, uint32_t end)
{
    if (!IsKey(virtualKey))
        return;
    // The end is stored before the flags, so a query on another thread that sees this hold finds
    // its end.
    table.hold_end[virtualKey] = end;
    table.hold_ends[virtualKey] = true;
    table.held[virtualKey] = true;
    table.pressed_since_query[virtualKey] = true;
}

void ReleaseKey(KeyStateTable& table, int virtualKey)
{
    if (IsKey(virtualKey))
        table.held[virtualKey] = false;
}

void ReleaseAllKeys(KeyStateTable& table)
{
    for (auto& held : table.held)
        held = false;
}

static bool HeldAt(const KeyStateTable& table, int virtualKey, uint32_t now)
{
    if (!table.held[virtualKey])
        return false;
    return !table.hold_ends[virtualKey] || !TimeReached(now, table.hold_end[virtualKey]);
}

int16_t QueryKey(KeyStateTable& table, int virtualKey, uint32_t now)
{
    if (!IsKey(virtualKey))
        return 0;
    // The exchange reads and clears in one step, so a press landing meanwhile stays latched for
    // the next query. A key pressed and released between queries gives 1.
    const bool latched = table.pressed_since_query[virtualKey].exchange(false);
    int16_t state = 0;
    if (HeldAt(table, virtualKey, now))
        state |= (int16_t)0x8000;
    if (latched)
        state |= 1;
    return state;
}
