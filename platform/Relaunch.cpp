#include "platform/Relaunch.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

bool ReplaceProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);  // what this process printed comes before what the program prints
    execv(program.c_str(), argv.data());
    return false;
}

}  // namespace platform
