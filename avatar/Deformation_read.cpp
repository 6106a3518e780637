// Reading a preset file (".dfm"): the frame and length settings, the member names and the five
// curve sections.
#include "avatar/Deformation.h"

#include "avatar/SameWord.h"
#include "core/ErrorLog.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

#include <cmath>

namespace {

// The order ties names to curves: ReadDfm reads section k into curves[k], so moving a name here
// moves its data to another curve.
const char* const kCurveSections[DEFORM_CURVE_COUNT] = {"LeftCurve", "RightCurve", "FrontCurve",
                                                        "BackCurve", "StretchCurve"};

} // namespace

// Without a "Settings" section the method changes nothing, so the values held before the call stay
// in force, twinFlags included, which ReadDfm later passes to LinkCurves.
void Deformation::ReadSettings(QRN_File& file) {
    if (!file.SelectSection("Settings")) {
        return;
    }
    // AutoLg, LeftRight and FrontBack carry no value and can only switch something on, so both
    // fields start from zero. The position, angles and length range keep their earlier values when
    // their line is absent.
    autoLength = 0;
    twinFlags = 0;
    std::string word;
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(word);
        if (SameWord(word, "ref")) {
            std::string state;
            file.ReadString(referenceName);
            file.ReadString(state);
            // Only OFF turns following off; any other word turns it on.
            frameFollowsReference = SameWord(state, "OFF") ? 0 : 1;
        } else if (SameWord(word, "pos")) {
            float x, y, z;
            file.ReadVector(x, y, z);
            frame.m[0][3] = x;
            frame.m[1][3] = y;
            frame.m[2][3] = z;
        } else if (SameWord(word, "rot")) {
            float angles[3];
            file.ReadVector(angles[0], angles[1], angles[2]);
            std::string unit;
            file.ReadString(unit);
            // Angles are kept in steps. A value marked "deg" is converted, and one with any other
            // unit word is taken as steps already.
            const float factor = SameWord(unit, "deg") ? DEFORM_DEGREES_TO_STEPS : 1.0f;
            for (int k = 0; k < 3; ++k) {
                rotation[k] = angles[k] * factor;
            }
            RebuildRotation();
        } else if (SameWord(word, "AutoLg")) {
            autoLength = 1;
        } else if (SameWord(word, "Length")) {
            lengthStart = file.ReadFloat();
            lengthEnd = file.ReadFloat();
        } else if (SameWord(word, "LeftRight")) {
            twinFlags |= DEFORM_TWIN_LEFT_RIGHT;
        } else if (SameWord(word, "FrontBack")) {
            twinFlags |= DEFORM_TWIN_FRONT_BACK;
        }
    }
}

// Names are appended at memberNameCount, so the caller has to reset the count first, as ReadDfm
// does.
void Deformation::ReadMembers(QRN_File& file) {
    if (!file.SelectSection("Members")) {
        return;
    }
    std::string field;
    for (; !file.EndOfSection && memberNameCount < DEFORM_MAX_MEMBERS; file.NextLine()) {
        // The limit is tested again inside the line, because one long line could otherwise run
        // past the end of memberNames.
        while (memberNameCount < DEFORM_MAX_MEMBERS) {
            file.ReadString(field);
            if (field.empty()) {
                break;
            }
            memberNames[memberNameCount++] = field;
            // Tested after storing, so the last name on a line is kept.
            if (file.EndOfLine) {
                break;
            }
        }
    }
}

// Returns the text of the first problem found, or null when the preset can be used.
const char* Deformation::Problem() {
    bool finite = std::isfinite(frame.m[0][3]) && std::isfinite(frame.m[1][3]) &&
                  std::isfinite(frame.m[2][3]);
    for (float angle : rotation) {
        finite = finite && std::isfinite(angle);
    }
    if (!finite) {
        return "the frame position or angles are not finite numbers";
    }
    // The difference is tested too, since two finite ends can overflow: -3e38 and 3e38 are valid
    // floats, but their distance of 6e38 is infinite. With autoLength set the range is not
    // checked.
    if (!autoLength && !(std::isfinite(lengthStart) && std::isfinite(lengthEnd) &&
                         std::isfinite(lengthEnd - lengthStart))) {
        return "the Length range is not made of finite numbers";
    }
    for (DeformCurve& curve : curves) {
        if (const char* problem = curve.Problem()) {
            return problem;
        }
    }
    return nullptr;
}

// A file that cannot be opened leaves the earlier preset in place, apart from the cleared
// readError. A file that fails the later check has already replaced it, and is left disabled.
bool Deformation::ReadDfm(const std::string& filePath, const EngineObject* mesh) {
    readError.clear();
    ErrorLog log;
    QRN_File file(&log);
    if (!file.Open(filePath)) {
        return false;
    }
    path = filePath;
    name = GetPathTitle(filePath);
    reApply = 1;
    // Cleared before ReadSettings, because a file without a "ref" line would otherwise keep the
    // previous file's reference.
    referenceMember = 0;
    frameFollowsReference = 0;
    referenceName.clear();

    ReadSettings(file);

    std::fill(std::begin(memberFlags), std::end(memberFlags), uint8_t{0});
    for (std::string& member : memberNames) {
        member.clear();
    }
    memberNameCount = 0;
    // Without a mesh no names are read, and ResolveMembers runs with an empty list.
    if (mesh) {
        ReadMembers(file);
    }
    ResolveMembers(mesh);

    for (int k = 0; k < DEFORM_CURVE_COUNT; ++k) {
        curves[k].Read(file, kCurveSections[k]);
    }
    LinkCurves(twinFlags);
    // Checked before BuildCurveTables, so the tables are not built from values that failed the
    // test.
    if (const char* problem = Problem()) {
        readError = problem;
        enabled = 0;
        return false;
    }
    enabled = 1;
    BuildCurveTables();
    reApply = 1;
    return true;
}
