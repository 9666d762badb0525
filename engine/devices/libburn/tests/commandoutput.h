#pragma once
// What a command line prints on its standard output, for the checks with
// independent tools (xorriso) in the libburn tests.

#include <cstdio>
#include <string>

namespace corvanth::engine::test {

inline std::string commandOutput(const std::string &cmd)
{
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

} // namespace corvanth::engine::test
