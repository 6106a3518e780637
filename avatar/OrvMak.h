// The avatar builder: the scene controller that owns the avatar being edited. It loads the base
// bodies, shows the assembled avatar standing on a turntable podium that eases toward the camera
// and turns by keys, and is the door through which the GUI, DDE and the intro open avatars.
#pragma once

#include "avatar/ModelAssembler.h"
#include "core/Vector3.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <memory>
#include <string>

class BodyInstance;
class Camera;
class FileMan;
class KeyFramer;
class Kestrova;
class QRN_File;
class TulkaManager;
class World;
class Deformation;
struct EngineObject;

constexpr const char* ORVMAK_NAME = "OrvMak";
constexpr const char* ORVMAK_SECTION = "Orvi";
constexpr const char* ORVMAK_GIZMO = "Matrix"; // the world object showing a preset's frame
constexpr const char* ORVMAK_NECK = "Cou"; // the node the head-only mode keeps drawn
constexpr const char* ORVMAK_BODY_NAME = "Model";
constexpr const char* ORVMAK_MODEL_FILTER = "Object (*.3DS)|*.3DS||";

constexpr float ORVMAK_DEFAULT_SCALE = 0.1f;
constexpr float ORVMAK_START_ANGLE = 2048.0f; // turntable angle at start, 4096 steps per turn
constexpr float ORVMAK_KEY_TURN = 14.0f; // turntable steps per 16 ms with an arrow key held
constexpr float ORVMAK_EASING = 0.4f; // share of the remaining angle the podium turns a frame
constexpr float ORVMAK_STEPS_PER_RADIAN = 651.8986f; // 2048 / pi
constexpr float ORVMAK_NECK_HEIGHT = 30.0f; // the neck's height above the podium, head mode
constexpr float ORVMAK_HEAD_SCALE = 5.0f; // the avatar's scale in head mode

constexpr int ORVMAK_WHOLE_BODY = 0;
constexpr int ORVMAK_HEAD_ONLY = 1;

// Messages the builder handles itself.
constexpr uint32_t ORVMAK_MSG_SAVE_OK = 0x66601;
constexpr uint32_t ORVMAK_MSG_SAVE_CANCEL = 0x66602; // left to the file manager
constexpr uint32_t ORVMAK_MSG_LOAD_OK = 0x66603;
constexpr uint32_t ORVMAK_MSG_LOAD_CANCEL = 0x66604;
constexpr uint32_t ORVMAK_MSG_MENU_OPENED = 0xC0DE; // p1: window id and kind
constexpr uint32_t ORVMAK_MSG_INTRO_SHOWN = 0xEFFACE;
constexpr uint32_t ORVMAK_MSG_INTRO_DISMISSED = 0xAFE55E;
constexpr uint32_t ORVMAK_MSG_LOAD_ENDED = 0xDEC0CA; // sent to "Explo"
constexpr int32_t ORVMAK_FACE_EDITOR_WINDOW = 20; // the menu window of the face editor's entry

// The importer of the base bodies, which keeps model coordinates: Import3dsAccessory unless a
// test sets another (null restores it). It returns null when the file cannot be read.
using AccessoryImporter = EngineObject* (*)(const std::string& path);
void SetAccessoryImporter(AccessoryImporter importer);

// The maker start-up calls: the builder, or null when the scene has none or it failed.
SceneController* MakeAvatarBuilder(SceneRoot* root, World* world, QRN_File* scene);

class OrvMak : public SceneController {
  public:
    // The factory of the scene loader: with the scene's "Orvi" section makes the one builder.
    // Returns the number of builders (1 after success or when one exists, 0 otherwise).
    static int Create(SceneRoot* root, World* world, QRN_File* scene);
    static int BuilderCount();

    explicit OrvMak(SceneRoot* root);
    ~OrvMak() override;

    bool ReadSettings(World* world, QRN_File* scene);
    bool Setup(World* world);

    int Update(uint32_t now) override;
    int Step() override;
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;

    void SetModelMode(bool model);
    // An avatar document read whole: its base bodies, gestures, layers, worn elements and
    // presets; merged: its worn elements and presets only, over what is there (true).
    void ReadDocument(QRN_File* file, const std::string& folder);
    bool MergeDocument(QRN_File* file, const std::string& folder);
    // The gesture slots from a document's or save file's gesture sections, or from the
    // gestures an exported VRML world carries (nothing without a keyframer).
    void ReadGestures(QRN_File* file);
    void ImportVrmlGestures(const std::string& path);
    void OpenByExtension(const std::string& path);
    void ShiftHeight(const Vector3* shift);
    // The in-scene save and load dialogs (the dialog box answers with the save and load
    // messages); nonzero when the dialog box was reached.
    int ShowSaveDialog();
    int ShowLoadDialog();
    void Upload();
    // The dialog box's notice of a failed save or load: the title and "Impossible".
    void ShowImpossible(const std::string& title);

    // The mesh of a 3DS file installed as the new base of the avatar, or null (the previous
    // avatar stays). The model assembler owns the mesh.
    EngineObject* LoadObject(const char* path);
    // A new avatar body on mesh; false when the assembler gives no mesh.
    bool InstallAvatarMesh(EngineObject* mesh);
    // The avatar body draws a fresh copy of mesh from now on.
    void InstallModel(EngineObject* mesh);
    void RebuildMesh(bool force);
    void ShowDeformationFrame(const Deformation* deformation);
    void FaceCamera();
    // Drags of the podium (turns the avatar) and of the preset frame, read from the 3D cursor.
    void HandleMouse();
    BodyInstance* DraggedCopy() const { return draggedCopy; }
    void PlaceOnPodium();
    void SetDisplayMode(int mode);

    // The signed 8-bit number the next loaded mesh is named with.
    static int8_t LoadCounter();

    BodyInstance* AvatarBody() const { return avatarBody; }
    BodyInstance* Podium() const { return podium; }
    BodyInstance* Gizmo() const { return gizmo; }
    EngineObject* WorkingMesh() const { return workingMesh; }
    EngineObject* ModelMesh() const { return modelMesh; }
    FileMan* FileManager() const { return fileManager.get(); }
    World* AvatarWorld() const { return world; }
    TulkaManager* PresetManager() const { return presetManager; }
    ModelAssembler& Assembler() { return assembler; }
    SceneController* CursorController() const { return cursorController; }

    std::string chosenModelFile;
    float avatarScale = ORVMAK_DEFAULT_SCALE;
    std::string modelPath;
    std::string avatarPath;
    uint8_t modelMode = 0; // 1 while the MODEL base is shown
    std::string walkAnimation;
    std::string saveName;
    std::string saveTitle;
    std::string loadTitle;
    std::string saveFolder; // the file manager's "VrmlPath" setting, as written

    int32_t displayMode = ORVMAK_WHOLE_BODY;
    float heightOffset = 0.0f; // the podium's height above the camera's target
    float podiumTurnFactor = 1.0f; // turntable steps per unit of pointer travel at the rim
    float turntableAngle = ORVMAK_START_ANGLE;

  private:
    // A layer pressed on the avatar becomes a copy that follows the pointer while held; the
    // release drops the layer and deletes the copy.
    void StartLayerDrag(Kestrova& cursor);
    void DragCopy(Kestrova& cursor, bool held);
    // The data folder + a file name read from a document's section; empty (after a warning
    // naming the line) for a name that would leave the data folder.
    std::string DocumentPath(const std::string& line, const char* section) const;
    void ReadDocumentParts(QRN_File* file);
    bool ChooseObjectFile();
    // Reads the "Orvi" section: the base names (empty when not given); whether "scale" was.
    bool ReadOrviSection(QRN_File* scene, std::string& model, std::string& avatar);
    // The podium, unless it has no radius to turn by (a warning then says so).
    void AcceptPodium(BodyInstance* stand);
    void MeasurePodium();
    void RemoveAvatarBody();
    // The not-drawn bit of every node outside the neck's subtree.
    void SetHiddenOutsideNeck(bool hidden);
    std::string DataFolder() const;
    Camera* CurrentCamera() const;

    World* world = nullptr;
    BodyInstance* draggedCopy = nullptr; // a layer on its way off the avatar, owned by the world
    BodyInstance* podium = nullptr;
    BodyInstance* gizmo = nullptr;
    BodyInstance* avatarBody = nullptr; // ours: removed and deleted when replaced
    EngineObject* workingMesh = nullptr; // ours
    EngineObject* modelMesh = nullptr; // held by the assembler; null once it is replaced
    ModelAssembler assembler;
    float podiumRadius = 0.0f; // the podium's largest x, above 0
    TulkaManager* presetManager = nullptr; // ours, registered in presetRoot
    SceneRoot* presetRoot = nullptr;
    SceneController* cursorController = nullptr;
    std::unique_ptr<FileMan> fileManager;
    KeyFramer* keyframer = nullptr;
};
