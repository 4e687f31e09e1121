#pragma once
// Captures what the code under test writes to std::cout and std::cerr, for as long as it lives.
// With mergeStreams set, both go into stdout_() in the order written.
#include <iostream>
#include <sstream>
#include <string>

class Capture {
public:
    explicit Capture(bool mergeStreams = false)
        : oldOut(std::cout.rdbuf(out.rdbuf())), oldErr(std::cerr.rdbuf(mergeStreams ? out.rdbuf() : err.rdbuf()))
    {
    }
    ~Capture()
    {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string stdout_() const { return out.str(); }
    std::string stderr_() const { return err.str(); }
    void clear()
    {
        out.str({});
        err.str({});
    }

private:
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};
