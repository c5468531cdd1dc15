#pragma once

#include <functional>

// Runs body(0) .. body(count - 1) on every core the process may use; each
// index exactly once, in no particular order, so bodies must not depend on
// each other.
void ParallelFor(int count, const std::function<void(int)>& body);
