// The 3D view: the viewport and projection of one camera on the render device's screen. Once
// per frame it draws the world (panorama, then every shown body) and, when the 3D cursor asked
// for it, finds the face under the pointer.
#pragma once

#include "KVX/KVXtypes.h"
#include "core/engine/VertexProjection.h"

#include <cstdint>
#include <string>

class BodyInstance;
class Camera;
class DeviceSettings;
class KVXdriver;
class OsWindow;
class RenderDevice;
class World;
struct EngineFace;

// The one render device, made by the first view's Init and deleted with the last view.
extern RenderDevice* ActiveRenderDevice;

constexpr int32_t VIEW_NEAR = 1;
constexpr int32_t VIEW_FAR = 6000;
constexpr float VIEW_DEPTH_SCALE = 1.0f / 6000.0f; // the driver's depth range is 0..1
constexpr float PANORAMA_TEXELS = 255.0f; // the sky's texture coordinates are in 1/255
constexpr float PANORAMA_U_PER_STEP = 0.0625f; // a full turn scrolls 256 texels
constexpr float PANORAMA_V_PER_STEP = 0.125f;
constexpr float PANORAMA_V_BASE = 190.0f; // the horizon row when looking straight ahead

class RenderView {
  public:
    RenderView();
    virtual ~RenderView();

    RenderView(const RenderView&) = delete;
    RenderView& operator=(const RenderView&) = delete;

    // Starts the render device on the first call; false when it has no working driver (the
    // view then stays not ready and nothing is drawn).
    bool Init(OsWindow* window, DeviceSettings* settings, bool askDevice, bool fullScreen,
              const std::string& scenePath);
    void SetWorld(World* w) { world = w; }
    // A camera whose half field of view is above 1 also gives the view its angles.
    void SetCamera(Camera* c);
    World* GetWorld() const { return world; }
    Camera* GetCamera() const { return camera; }

    // Clamps the inclusive rectangle to the screen; false, and nothing changed, when less than
    // one pixel is left in either direction.
    bool SetViewport(const KVXrect& rect);
    const KVXrect& Viewport() const { return viewport; }
    // Reopens the rendering buffer at the new size; the viewport becomes the whole new screen.
    // False without a device.
    bool Resize(int left, int top, int right, int bottom);
    void Move(int x, int y);
    // Leaves the device used in the settings, when a device was started.
    void SaveSettings(DeviceSettings* settings);
    // The device flips when there is one.
    void Flip();

    // The frame, in this order, while the view is ready and initialised.
    void BeginFrame();
    void SetupProjection();
    void RenderScene();
    void ClearCurrent();
    // Saves the frame under screenshotName when one is given, ends the scene and flips unless
    // drawing was skipped.
    void EndFrame(const char* screenshotName);

    // count vertices transformed by matrix into out, with their outcodes and, for those in
    // front of the eye, their screen positions.
    static void ProjectVertex(const Matrix34& matrix, ProjectedVertex* out,
                              const EngineVertex* first, uint32_t count);
    // Colours, texture coordinates and material of the face, then the submission; nothing
    // while drawing is skipped.
    void DrawTriangle(const EngineFace& face, const ProjectedVertex& p0, const ProjectedVertex& p1,
                      const ProjectedVertex& p2);
    // Drops, sends or clips the triangle against the near and far planes and sends the result
    // as a fan.
    void SubmitPolygon(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2);
    // One Sutherland-Hodgman pass: the vertices of in that lie on the inner side of the plane,
    // and the crossings, into out. orCode receives the union of the outputs' outcodes. The
    // output count, 0 when nothing is left.
    static int ClipNear(uint32_t* orCode, const ClipVertex* in, ClipVertex* out, int count);
    static int ClipFar(uint32_t* orCode, const ClipVertex* in, ClipVertex* out, int count);

    int32_t halfFov = 0; // 4096 steps per turn
    float verticalHalfAngle = 0.0f; // 4096 steps per turn
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float focalLength = 0.0f; // pixels
    KVXrect viewport = {}; // inclusive screen pixels
    int32_t nearZ = 0;
    int32_t farZ = 0;
    float depthScale = 1.0f;
    float wScale = 1.0f;
    bool ready = false;
    bool skipDrawing = false; // set by a mouse press: the frame draws and flips nothing
    KVXdriver* driver = nullptr;
    bool initialised = false;
    bool windowedCapable = false;
    bool windowed = false;
    bool hardwareAccelerated = false;
    int originX = 0;
    int originY = 0;

  private:
    // The camera's half field of view, focal length and vertical half angle.
    void TakeCameraAngles();
    void ComputeFocalLength();
    void DrawPanorama();
    void SendTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2);
    void RenderBodies(BodyInstance* const* list, const Matrix34& viewMatrix);
    // Node matrices in view space and the mesh's vertices projected; false for a body the
    // projected-vertex buffer cannot hold.
    bool ProjectBody(BodyInstance& body);
    // Draws every visible face; with picking, also tests each against the pointer.
    void DrawBodyFaces(BodyInstance& body, bool picking);

    World* world = nullptr;
    Camera* camera = nullptr;
    ClipVertex clipBuffers[2][CLIP_BUFFER_VERTICES] = {};
};

// The view whose projection is loaded, null between frames.
RenderView* CurrentRenderView();
int LiveRenderViewCount();

// The device's bitmap helpers, for the start and end screens, the scene loader and the
// screenshot grabber. Each does nothing (or gives -1 or false) without a device.
bool EngineShowSplash(const std::string& imagePath);
// Writes the back buffer as a TGA file; false when it cannot.
bool EngineSaveScreenshot(const std::string& fileName);
// Bitmaps of the device's driver (start screen, screenshot grabber): -1 without a device or
// when the image cannot be loaded; the others do nothing without a device.
int EngineLoadBitmap(const std::string& fileName);
void EngineFreeBitmap(int handle);
void EngineDrawBitmap(int handle, int x, int y);
void EngineDrawBitmapCentred(int handle);
