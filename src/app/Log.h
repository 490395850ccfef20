// Console log: every line is the tag, a level and the message, written as
// separate pieces and ended with std::endl so that a crash never eats a line.
#pragma once

#include <iostream>

namespace ev::log {

namespace detail {
template <typename... Parts> void write(const char* level, const Parts&... parts) {
    std::cout << "[Ember Vale]" << level;
    (std::cout << ... << parts);
    std::cout << std::endl;
}
} // namespace detail

template <typename... Parts> void info(const Parts&... parts) {
    detail::write("[INFO]: ", parts...);
}
template <typename... Parts> void warn(const Parts&... parts) {
    detail::write("[WARN]: ", parts...);
}
template <typename... Parts> void error(const Parts&... parts) {
    detail::write("[ERROR]: ", parts...);
}
template <typename... Parts> void debug(const Parts&... parts) {
    detail::write("[DEBUG]: ", parts...);
}

} // namespace ev::log
