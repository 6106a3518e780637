// One include for code that uses the whole of the maths: vectors, matrices, quaternions, Euler
// orders, the angle tables and the colour conversions.
#pragma once

#include "core/Colour.h"
#include "core/EulerAngles.h"
#include "core/MathConstants.h"
#include "core/MathTables.h"
#include "core/Matrix34.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"
