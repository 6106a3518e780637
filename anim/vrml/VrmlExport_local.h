// Text helpers shared by the export run and its fields.
#pragma once

#include "core/Quaternion.h"
#include "core/Vector3.h"

#include <string>

// The file title of a path: the folder goes when a '\' stands after the first character, the
// extension when the last '.' stands at the third character or later.
std::string ExportTitle(const std::string& path);

// "%.4f" without trailing zeros and without a trailing '.': 1.5, 2, -0.25.
std::string ExportNumber(float value);

// Items appended to lines that break before they would reach the limit; the last line is
// written without a line feed.
class WrappedList {
  public:
    explicit WrappedList(std::string& out) : out(out) {}
    ~WrappedList() { out += line; }
    WrappedList(const WrappedList&) = delete;
    WrappedList& operator=(const WrappedList&) = delete;

    void Add(const std::string& item);

  private:
    std::string& out;
    std::string line;
};

// A position times scale as "x y z" in VRML's axes (x mirrored).
std::string ExportPositionText(const Vector3& position, float scale);
// A rotation as "x y z angle" in VRML's axes (x and the angle mirrored).
std::string ExportRotationText(const Quaternion& rotation);
