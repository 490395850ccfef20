// Sends standard output to nowhere while it lives: the readers log every problem, and a
// fuzzer feeds them millions.
#pragma once

#include <ostream>
#include <streambuf>

namespace ev::fuzz {

class QuietConsole {
public:
    QuietConsole();
    ~QuietConsole();
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    class NullBuffer : public std::streambuf {
    protected:
        int overflow(int c) override { return traits_type::not_eof(c); }
    };
    NullBuffer sink;
    std::streambuf* previous;
};

} // namespace ev::fuzz
