// The 3D cursor's life: creation from the scene description, the camera binding, the resets and
// the switch between the normal and the busy cursor object.
#include "app/gui/Kestrova.h"

#include "app/gui/CAMAK.h"
#include "core/SectionFile.h"
#include "core/engine/RenderView.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Camera.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/mfc/CWinApp.h"

#include <strings.h>

namespace {

int instanceCount = 0;

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

} // namespace

Kestrova::Kestrova(SceneRoot* root, World* world)
    : SceneController(root), mainWindow(AfxGetMainWnd()), world(world),
      arrowCursor(OsLoadCursor(IDC_ARROW)), waitCursor(OsLoadCursor(IDC_WAIT)) {
    name = KESTROVA_NAME;
    ++instanceCount;
}

Kestrova::~Kestrova() {
    RemoveWidgetHooks();
    --instanceCount;
}

int Kestrova::InstanceCount() {
    return instanceCount;
}

Kestrova* Kestrova::Create(SceneRoot* root, World* world, QRN_File* scene) {
    // Refuses to start while the world has recorded misses. The test has to come before
    // AttachCamera, which resets that count.
    if (world && world->GetMissCount() > 0) {
        return nullptr;
    }
    auto* cursor = new Kestrova(root, world);
    // Without a scene the section is skipped and both cursor names stay empty, but the camera must
    // still be attached.
    if ((scene && !cursor->ReadSection(*scene)) || !cursor->AttachCamera(nullptr)) {
        delete cursor;
        return nullptr;
    }
    // Hooked up only after every step has succeeded, so a failed cursor is never given to the
    // widgets.
    cursor->InstallWidgetHooks();
    return cursor;
}

bool Kestrova::ReadSection(QRN_File& file) {
    if (!file.SelectSection(KESTROVA_SECTION)) {
        return false;
    }
    // Keys may come in any order and ignore case; unknown ones are skipped, and a repeated key is
    // read into the same name again.
    while (!file.EndOfSection && !file.NoSection) {
        std::string key;
        file.ReadString(key);
        if (KeyIs(key, "Default")) {
            file.ReadString(defaultCursorName);
        } else if (KeyIs(key, "Busy")) {
            file.ReadString(busyCursorName);
        }
        file.NextLine();
    }
    if (defaultCursorName.empty()) {
        return false;
    }
    if (world) {
        world->SetCursor(defaultCursorName.c_str());
    }
    return true;
}

// A null newWorld keeps the world already set, as Create relies on; with neither, nothing is
// attached.
bool Kestrova::AttachCamera(World* newWorld) {
    if (newWorld) {
        world = newWorld;
    }
    if (!world) {
        return false;
    }
    world->ResetMissCount();
    state = CONTROLLER_ACTIVE;
    view = world->GetView();
    // An existing camera controller of the owner is reused, and one is created only when none is
    // found. If that fails too, the state set above turns to disabled.
    auto* camera = owner ? dynamic_cast<CAMAK*>(owner->FindChild(KESTROVA_CAMERA_NAME)) : nullptr;
    if (!camera) {
        camera = CAMAK::Create(owner, world, nullptr);
        if (!camera) {
            state = CONTROLLER_DISABLED;
        }
    }
    cameraController = camera;
    if (camera) {
        if (view && !UsesSystemPointer()) {
            world->ShowCursor();
        }
        if (view && view->GetCamera()) {
            BindCamera(*camera, view->GetCamera());
        }
        camera->Activate();
    }
    return IsActive();
}

void Kestrova::BindCamera(CAMAK& controller, Camera* camera) {
    controller.camera = camera;
    controller.mode = CAMERA_MODE_BOUND;
    controller.offset = KESTROVA_CAMERA_OFFSET;
    controller.target = KESTROVA_CAMERA_TARGET;
    // At 4096 steps per turn, -69 is a pitch of about -6 degrees and 2048 a yaw of 180.
    camera->SetAngles(KESTROVA_CAMERA_ANGLES.x, KESTROVA_CAMERA_ANGLES.y, KESTROVA_CAMERA_ANGLES.z);
    // Placed now rather than at the next fixed step, so the first frame already shows the pose.
    controller.Apply();
}

// Clears the button records but leaves pollState and pressed alone; ResetButtons clears those as
// well.
void Kestrova::Reset() {
    fullScreenCursor = view && !view->windowed && !view->windowedCapable ? 1 : 0;
    for (int b = 0; b < KESTROVA_BUTTONS; ++b) {
        held[b] = clickEvent[b] = clickHold[b] = 0;
    }
    shown = 0;
}

void Kestrova::Enable(bool on) {
    enabled = on ? 1 : 0;
    // Disabling also takes the view away from the shared pick request.
    GlobalPick.pickView = on ? view : nullptr;
}

void Kestrova::ResetButtons() {
    pollState = 0;
    pressed = 0;
    for (int b = 0; b < KESTROVA_BUTTONS; ++b) {
        held[b] = clickEvent[b] = clickHold[b] = 0;
    }
}

bool Kestrova::UsesSystemPointer() const {
    return view && (view->windowed || !view->hardwareAccelerated);
}

void Kestrova::PlaceCursorObject() {
    BodyInstance* cursor = world ? world->GetCursor() : nullptr;
    Camera* camera = view ? view->GetCamera() : nullptr;
    BodyNode* root = cursor ? cursor->RootNode() : nullptr;
    if (!root || !camera) {
        return;
    }
    // The position set below is in camera space, so the object has to hang from the current view
    // camera first.
    if (root->parent != camera) {
        root->SetParent(camera);
    }
    root->position = CameraPointAt(pointer.x, pointer.y, KESTROVA_CURSOR_DEPTH);
}

void Kestrova::SwitchForm(bool toBusy) {
    busy = toBusy ? 1 : 0;
    const bool systemPointer = UsesSystemPointer();
    if (toBusy && systemPointer) {
        OsSetCursor(waitCursor);
    }
    if (!world) {
        return;
    }
    const BodyInstance* old = world->GetCursor();
    const BodyNode* oldRoot = old ? old->RootNode() : nullptr;
    // The position is copied before SetCursor changes the cursor object, so that the new one can
    // take it over.
    const Vector3 remembered = oldRoot ? oldRoot->position : Vector3(0.0f, 0.0f, 0.0f);
    world->SetCursor((toBusy ? busyCursorName : defaultCursorName).c_str());
    PlaceCursorObject();
    // The busy object is shown even when the system pointer is in use; the default object is shown
    // only without it, and otherwise gives way to the arrow.
    if (toBusy || !systemPointer) {
        world->ShowCursor();
    } else {
        OsSetCursor(arrowCursor);
        world->HideCursor();
    }
    BodyInstance* now = world->GetCursor();
    // Overrides the place set by PlaceCursorObject, so the new form appears where the old one was.
    // Without an old cursor object, the place under the pointer stands.
    if (oldRoot && now && now->RootNode()) {
        now->RootNode()->position = remembered;
    }
}

SceneController* MakeKestrova(SceneRoot* root, World* world, QRN_File* scene) {
    return Kestrova::Create(root, world, scene);
}

// Needs a controller that is not null. Reset follows Activate, so the button records start empty
// once the cursor is active.
void ReadyKestrova(SceneController* controller) {
    controller->Activate();
    if (auto* cursor = dynamic_cast<Kestrova*>(controller)) {
        cursor->Reset();
    }
}
