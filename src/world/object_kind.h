#pragma once

#include <cstddef>
#include <cstdint>

enum ObjectKind : int32_t {
    KindMonster = 0,
    KindBomb = 1,
    KindCorpse = 2,
    KindTree = 3,
    KindLeaves = 4,
    KindExplosion = 5,
    KindLooseLeaves = 6,
    KindMushroom = 7,
    KindThuja = 8,
};
constexpr int32_t OBJECT_KINDS = 9;

// A kind of the list above; an object of any other is neither drawn nor
// stepped, and no blast touches it.
constexpr bool IsObjectKind(int32_t kind)
{
    return kind >= 0 && kind < OBJECT_KINDS;
}

// Each layer keeps its part of a kind in a table of its own with a row for
// every kind, in the order of ObjectKind and tagged with it; this tells a
// table with a row missing, doubled or out of place at compile time.
template <typename Row, size_t ROWS>
constexpr bool HasRowPerKind(const Row (&rows)[ROWS])
{
    if (ROWS != (size_t)OBJECT_KINDS)
        return false;
    for (size_t i = 0; i < ROWS; i++)
        if (rows[i].kind != (ObjectKind)i)
            return false;
    return true;
}

// The world's part of a kind.
struct KindTraits {
    ObjectKind kind;
    // Trees and the leaves on them stand still until a blast changes their
    // kind; the world update steps the other kinds.
    bool steps;
};

inline constexpr KindTraits KIND_TRAITS[] = {
    {KindMonster, true},
    {KindBomb, true},
    {KindCorpse, true},
    {KindTree, false},
    {KindLeaves, false},
    {KindExplosion, true},
    {KindLooseLeaves, true},
    {KindMushroom, true},
    {KindThuja, true},
};
static_assert(HasRowPerKind(KIND_TRAITS));

constexpr bool KindSteps(int32_t kind)
{
    return IsObjectKind(kind) && KIND_TRAITS[kind].steps;
}
