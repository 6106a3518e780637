// Points under the pointer: from view pixels and a depth to the camera's space, and on to the
// world through the view camera's frame. Drags follow the pointer at a kept depth.
#include "app/gui/Kestrova.h"

#include "core/engine/RenderView.h"
#include "core/scene/Camera.h"

Vector3 Kestrova::CameraPointAt(float x, float y, float d) const {
    // NOTE: a view that never had a camera has no focal length yet; nothing lies under the
    // pointer then but the point straight ahead.
    if (!view || view->focalLength == 0.0f) {
        return Vector3(0.0f, 0.0f, d);
    }
    const float f = view->focalLength;
    return Vector3((x - view->halfWidth) * d / f, (view->halfHeight - y) * d / f, d);
}

Vector3 Kestrova::CameraToWorld(const Vector3& p) const {
    const Camera* camera = view ? view->GetCamera() : nullptr;
    if (!camera) {
        return p;
    }
    return camera->local.Rotate(p) + camera->position;
}

void Kestrova::DropPickedObject() {
    GlobalPick.pick.object = nullptr;
    takenPick.object = nullptr;
}

Vector3 Kestrova::PointerToWorld() {
    ReadPointer();
    return CameraToWorld(CameraPointAt(pointer.x, pointer.y, takenPick.depth));
}

Vector3 Kestrova::PointerWorldPoint() {
    const PickResult& pick = GlobalPick.pick;
    if (pick.depth < KESTROVA_MIN_PICK_DEPTH) {
        pointerPoint = Vector3(0.0f, 0.0f, 0.0f);
        return pointerWorldPoint;
    }
    pointerPoint = CameraPointAt(pick.pointerX, pick.pointerY, pick.depth);
    pointerWorldPoint = CameraToWorld(pointerPoint);
    return pointerWorldPoint;
}

Vector3 Kestrova::PointerPointAtObject() {
    if (!held[0] && !held[2]) {
        DropPickedObject();
    }
    const Camera* camera = view ? view->GetCamera() : nullptr;
    if (camera) {
        pointerPoint.z = camera->local.InverseRotate(pointerWorldPoint - camera->position).z;
    }
    pointerPoint = CameraPointAt(pointer.x, pointer.y, pointerPoint.z);
    const Vector3 now = CameraToWorld(pointerPoint);
    const Vector3 moved = now - pointerWorldPoint;
    pointerWorldPoint = now;
    return moved;
}

Vector3 Kestrova::PointerPointAtDepth() {
    if (!held[0]) {
        DropPickedObject();
    }
    const Vector3 now = CameraPointAt(pointer.x, pointer.y, pointerPoint.z);
    const Vector3 moved = now - pointerPoint;
    pointerPoint = now;
    pointerWorldPoint = CameraToWorld(now);
    return moved;
}
