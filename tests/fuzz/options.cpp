// The command line on any arguments (one a line); each --set is checked against its key.
#include "apps/popdoll/options.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> args{"popdoll"};
    for (std::string line; std::getline(lines, line) && args.size() < 64;) args.push_back(line);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    (void)popdoll::ParseOptions(static_cast<int>(args.size()), argv.data());
    return 0;
}
