#pragma once
// Where the running program's executable is, for what lies beside it or relative to it.

#include <string>

namespace rivuk {

// The executable's path as the system knows it (/proc/self/exe); empty when unknown.
std::string executablePath();

}  // namespace rivuk
