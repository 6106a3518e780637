// The board setting and the board's display modes.
#include "platform/glide/GlideBoard.h"

#include <cstdlib>

namespace {

// Tells which board is present and which display modes it offers. An active override supplies the
// name, otherwise the environment setting does, and an empty name means no board. Modes come from
// walking the fixed tables against a template; without a board the walk is skipped, so the check
// for a single mode fails too.
struct Override {
    // Kept apart from the string, because an active override with an empty string means no board,
    // not a return to the setting.
    bool active = false;
    std::string hardware;
};

Override& TheOverride() {
    static Override value;
    return value;
}

// Indexed directly by the resolution value, so the rows must keep the order of the GR_RESOLUTION
// constants: 640 x 480 is row 7.
constexpr int SIZES[GR_RESOLUTION_COUNT][2] = {{320, 200},  {320, 240},   {400, 256},  {512, 384},
                                               {640, 200},  {640, 350},   {640, 400},  {640, 480},
                                               {800, 600},  {960, 720},   {856, 480},  {512, 256},
                                               {1024, 768}, {1280, 1024}, {1600, 1200}};

// What every board offers: the common sizes up to 1024 x 768, each at these rates, with two or
// three colour buffers and with or without the depth buffer.
constexpr int32_t MODES[] = {GR_RESOLUTION_512x384, GR_RESOLUTION_640x480, GR_RESOLUTION_800x600,
                             GR_RESOLUTION_1024x768};
constexpr int32_t RATES[] = {GR_REFRESH_60Hz, GR_REFRESH_72Hz, GR_REFRESH_75Hz, GR_REFRESH_85Hz,
                             GR_REFRESH_120Hz};
constexpr int32_t COLOR_BUFFERS[] = {2, 3};
constexpr int32_t AUX_BUFFERS[] = {0, 1};

bool Matches(int32_t wanted, int32_t value) {
    return wanted == -1 || wanted == value;
}

} // namespace

std::string GlideBoardName() {
    const Override& o = TheOverride();
    if (o.active) {
        return o.hardware;
    }
    const char* setting = std::getenv(GLIDE_BOARD_SETTING);
    return setting != nullptr ? std::string(setting) : std::string();
}

void GlideOverrideBoard(const char* hardware) {
    Override& o = TheOverride();
    o.active = hardware != nullptr;
    o.hardware = hardware != nullptr ? hardware : "";
}

bool GlideResolutionSize(int32_t resolution, int* width, int* height) {
    if (resolution < 0 || resolution >= GR_RESOLUTION_COUNT) {
        return false;
    }
    *width = SIZES[resolution][0];
    *height = SIZES[resolution][1];
    return true;
}

// A template of four -1 fields matches 4 x 5 x 2 x 2 = 80 modes.
int GlideListModes(const GrResolution& templ, GrResolution* list) {
    if (!GlideBoardPresent()) {
        return 0;
    }
    int count = 0;
    for (int32_t resolution : MODES) {
        for (int32_t refresh : RATES) {
            for (int32_t colorBuffers : COLOR_BUFFERS) {
                for (int32_t auxBuffers : AUX_BUFFERS) {
                    if (Matches(templ.resolution, resolution) && Matches(templ.refresh, refresh) &&
                        Matches(templ.numColorBuffers, colorBuffers) &&
                        Matches(templ.numAuxBuffers, auxBuffers)) {
                        // The list carries no length, so a caller counts with null first and then
                        // passes room for that many.
                        if (list != nullptr) {
                            list[count] =
                                GrResolution{resolution, refresh, colorBuffers, auxBuffers};
                        }
                        ++count;
                    }
                }
            }
        }
    }
    return count;
}

// Only the refresh may stay open; -1 elsewhere would match several modes without naming one.
bool GlideBoardHasMode(const GrResolution& mode) {
    return mode.resolution != -1 && mode.numColorBuffers != -1 && mode.numAuxBuffers != -1 &&
           GlideListModes(mode, nullptr) > 0;
}
