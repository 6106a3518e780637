// A preset's state: defaults, weight, frame position, twin curves, sampling and members.
#include "avatar/Deformation.h"

#include "avatar/SameWord.h"
#include "core/TruncateFloat.h"
#include "core/scene/EngineObject.h"

#include <algorithm>
#include <cstring>

Deformation::Deformation() {
    // Until ResolveMembers has run with a mesh, every node counts as a member.
    std::fill(std::begin(memberFlags), std::end(memberFlags), uint8_t{1});
    frame.SetIdentity();
    RebuildRotation();
    LinkCurves(DEFORM_TWIN_LEFT_RIGHT);
    enabled = 0;
    // Has to follow LinkCurves, which sets reApply.
    reApply = 0;
}

void Deformation::RebuildRotation() {
    // Any integer is an angle (the table wraps it); only the conversion itself must be safe.
    frame.SetFromAngles(TruncateToInt32(rotation[0]), TruncateToInt32(rotation[1]),
                        TruncateToInt32(rotation[2]));
}

void Deformation::UpdateGains() {
    for (DeformCurve& curve : curves) {
        curve.gain = curve.GainAt(weight);
    }
}

void Deformation::SetWeight(float w) {
    reApply = 1;
    weight = w;
    UpdateGains();
}

void Deformation::SetPosition(float x, float y, float z) {
    // A following frame takes its origin from the reference member in SetupFrame, which would
    // overwrite these values; the new pass is requested either way.
    if (!frameFollowsReference) {
        frame.m[0][3] = x;
        frame.m[1][3] = y;
        frame.m[2][3] = z;
    }
    reApply = 1;
}

void Deformation::LinkCurves(uint32_t flags) {
    twinFlags = flags & (DEFORM_TWIN_LEFT_RIGHT | DEFORM_TWIN_FRONT_BACK);
    auto link = [this](uint32_t bit, int first, int second) {
        if (twinFlags & bit) {
            curves[first].LinkTwin(&curves[second]);
            curves[second].LinkTwin(&curves[first]);
        } else {
            // Without its bit a pair is unlinked on both sides, so flags of 0 undo both links.
            curves[first].LinkTwin(nullptr);
            curves[second].LinkTwin(nullptr);
        }
    };
    link(DEFORM_TWIN_LEFT_RIGHT, DEFORM_LEFT, DEFORM_RIGHT);
    link(DEFORM_TWIN_FRONT_BACK, DEFORM_FRONT, DEFORM_BACK);
    reApply = 1;
}

bool Deformation::BuildCurveTables() {
    if (referenceMember == -1) {
        return false;
    }
    // Gains are refreshed on every call, tables only for dirty curves. The setters also raise
    // reApply and Apply clears it, so the result can be true although no curve was dirty.
    UpdateGains();
    for (DeformCurve& curve : curves) {
        if (!curve.dirty) {
            continue;
        }
        curve.dirty = 0;
        if (curve.spline) {
            curve.SampleSpline();
        } else {
            curve.SampleLinear();
        }
        reApply = 1;
    }
    return reApply != 0;
}

void Deformation::ResolveMembers(const EngineObject* mesh) {
    reApply = 1;
    if (!mesh) {
        return;
    }
    const uint32_t count = std::min<uint32_t>(mesh->nodeCount, DEFORM_MAX_NODES);
    const EngineNode* nodes = mesh->Nodes();
    // Without a match this stays -1, and BuildCurveTables and Apply then leave the preset alone.
    referenceMember = -1;
    for (uint32_t i = 0; i < count; ++i) {
        // The length is bounded because a name may fill its whole field without a terminator.
        const std::string nodeName(nodes[i].name, strnlen(nodes[i].name, ENGINE_NAME_SIZE));
        if (referenceMember == -1 && !referenceName.empty() && SameWord(nodeName, referenceName)) {
            referenceMember = static_cast<int32_t>(i);
        }
        memberFlags[i] = 0;
        for (int k = 0; k < memberNameCount; ++k) {
            if (SameWord(nodeName, memberNames[k])) {
                memberFlags[i] = 1;
                break;
            }
        }
    }
    // Slots past this mesh's nodes are cleared, or flags from a larger mesh or from the
    // constructor would linger.
    std::fill(memberFlags + count, std::end(memberFlags), uint8_t{0});
}
