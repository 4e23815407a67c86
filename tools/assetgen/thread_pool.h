// Runs count independent tasks on a few threads; each worker pulls the next index until none is left.
#pragma once

#include <cstddef>
#include <functional>

void runParallel(size_t count, int threads, const std::function<void(size_t)>& task);

// Hardware threads, at least one.
int defaultThreads();
