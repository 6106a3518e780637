// The face texture: the photo warped through the grid into the face layout, and the photo
// import that fits a picture file onto the 256 x 256 canvas the grid is laid over.
#include "avatar/FaceEditor.h"

#include "avatar/OrvMak_local.h"
#include "core/PixelOps.h"
#include "platform/pxm/Pxm.h"

#include <algorithm>
#include <memory>

namespace {

// The warp is drawn at twice the face size and averaged down, which smooths the triangle seams.
constexpr int kWarpSize = FACE_SIZE * 2;

struct PxmCloser {
    void operator()(PXMimage* image) const { PXMclose(image); }
};

TriangleVertex Corner(const GridVertex& vertex) {
    const float last = float(kWarpSize - 1);
    TriangleVertex corner;
    corner.x = std::min(last, std::max(0.0f, 2.0f * vertex.targetU));
    corner.y = std::min(last, std::max(0.0f, 2.0f * vertex.targetV));
    corner.u = vertex.u;
    corner.v = vertex.v;
    return corner;
}

// The other side of a longer side of FACE_SIZE, in proportion and truncated.
int ScaledSide(int side, int longer) {
    return std::max(1, int(float(side) / float(longer) * float(FACE_SIZE)));
}

} // namespace

void FaceEditor::RebuildFaceTexture() {
    AvatarBusyBracket busy;
    for (int zone = 1; zone < GRID_ZONES; ++zone) {
        for (GridEdge* edge : grid.zoneEdges[size_t(zone)].members) {
            grid.zoneEdges[0].AddUnique(edge);
        }
    }
    grid.CollectZoneTriangles(0);

    PlanarImage warp;
    warp.Create(kWarpSize, kWarpSize, true, 0, 0, 0, 255);
    // The mapped fill reads its source as rows of TRIANGLE_SOURCE_WIDTH texels.
    if (warp.PixelCount() > 0 && photo.Width == TRIANGLE_SOURCE_WIDTH && photo.Height > 0) {
        uint8_t* const destination[4] = {warp.PlaneR, warp.PlaneG, warp.PlaneB, warp.PlaneA};
        const uint8_t* const source[4] = {photo.PlaneR, photo.PlaneG, photo.PlaneB, photo.PlaneA};
        for (const GridFace* face : grid.zoneFaces[0].members) {
            TriangleVertex corners[3];
            for (int k = 0; k < 3; ++k) {
                corners[k] = Corner(*face->edges[k]->a);
            }
            FillMappedTriangle(destination, kWarpSize, kWarpSize, source, photo.Height, corners);
        }
    }
    if (!faceImage) {
        faceImage.reset(new PlanarImage);
    }
    faceImage->Create(FACE_SIZE, FACE_SIZE);
    faceImage->Downsample2x(warp);
    if (mask) {
        faceImage->CopyChannels(*mask, PLANE_MASK_ALPHA);
    }
    if (twinMode == 1) {
        faceImage->MirrorLeftToRight();
    } else if (twinMode == 2) {
        faceImage->MirrorRightToLeft();
    }
    modified = 0;
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (groupWindow && gui.setLabel) {
        gui.setLabel(groupWindow, titleText);
    }
}

bool FaceEditor::ImportImage(const std::string& file) {
    PXMimage* opened = nullptr;
    const int result = PXMopen(&opened, file.c_str(), PXM_MODE_READ);
    std::unique_ptr<PXMimage, PxmCloser> image(opened);
    if (result != PXM_OK || !image || image->load(image.get()) != PXM_OK) {
        return false;
    }
    // A file the library cannot convert leaves the photo as it was; the caller is told, so
    // it does not take the old photo for a fresh one.
    if (image->convert(image.get(), PXM_FORMAT_BGRA32) != PXM_OK) {
        return false;
    }
    int width = image->width;
    int height = image->height;
    // A side already 256 long keeps the picture's size; it is centred (and cut) on the canvas.
    if (width != FACE_SIZE && height != FACE_SIZE) {
        if (width >= height) {
            height = ScaledSide(height, width);
            width = FACE_SIZE;
        } else {
            width = ScaledSide(width, height);
            height = FACE_SIZE;
        }
    }
    if ((width != image->width || height != image->height) &&
        image->resize(image.get(), width, height, PXM_RESIZE_FILTERED) != PXM_OK) {
        return false;
    }
    PlanarImage fitted(width, height);
    if (!fitted.ImportRGBA(image->channel[2], image->channel[1], image->channel[0],
                           image->channel[3], PLANE_MASK_ALL, image->stride, width, height) ||
        !photo.Create(FACE_SIZE, FACE_SIZE, true, 0, 0, 0, 255)) {
        return false;
    }
    // Centred; Blit cuts a side longer than the canvas evenly at both ends.
    photo.Blit(fitted, 0, 0, (FACE_SIZE - width) / 2, (FACE_SIZE - height) / 2, width, height);
    photo.FillAlpha(255);
    loaded = 1;
    return true;
}
