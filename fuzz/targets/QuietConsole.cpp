// Standard output silenced while a target runs.
#include "targets/QuietConsole.h"

#include <iostream>

namespace ev::fuzz {

QuietConsole::QuietConsole() : previous(std::cout.rdbuf(&sink)) {}

QuietConsole::~QuietConsole() {
    std::cout.rdbuf(previous);
}

} // namespace ev::fuzz
