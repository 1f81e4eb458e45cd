// Threads of this process (from /proc/self/status), 0 when unknown.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

inline int ThreadCount() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("Threads:", 0) == 0) return std::atoi(Line.c_str() + 8);
  return 0;
}
