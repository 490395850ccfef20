// Runs this benchmark again as a child process (one size per child, so each gets a
// fresh GL context and allocator count) and hands each line it prints to a reader.
#pragma once

#include <functional>
#include <string>

namespace ev::bench {

// Runs `command` through the shell and calls `readLine` with each line of its
// output; true when the child ran and exited with status 0.
bool runChild(const std::string& command, const std::function<void(const char* line)>& readLine);

} // namespace ev::bench
