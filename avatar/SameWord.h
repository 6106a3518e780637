// Keywords of the deformation files and slot keys compare without regard to case (ASCII only,
// so the C locale's idea of case is the only one).
#pragma once

#include <string>

bool SameWord(const std::string& a, const std::string& b);
