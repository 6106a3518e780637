// Which board the stand-in is: none unless the setting names one, and the display modes and
// texture memory every board has.
#pragma once

#include "platform/glide/Glide.h"

#include <cstdint>
#include <string>

// The environment variable naming the board (its hardware string); unset or empty: no board.
constexpr const char* GLIDE_BOARD_SETTING = "ZORVEL_GLIDE_BOARD";
// Texture memory of the one texture unit.
constexpr uint32_t GLIDE_TEXTURE_MEMORY = 4u << 20;

// The hardware string of the board: the test override when one is set, else the setting;
// empty when there is no board.
std::string GlideBoardName();
// nullptr: back to the setting; "" no board; anything else the board's hardware string.
void GlideOverrideBoard(const char* hardware);
inline bool GlideBoardPresent() {
    return !GlideBoardName().empty();
}

// Pixel sizes of a GrScreenResolution, false for one outside the table.
bool GlideResolutionSize(int32_t resolution, int* width, int* height);
// Whether the board has the mode; a refresh of GR_REFRESH_ANY matches any rate it has.
bool GlideBoardHasMode(const GrResolution& mode);
// Lists the board's modes that match the template (-1 fields match all) into list when not
// null; returns how many match.
int GlideListModes(const GrResolution& templ, GrResolution* list);
// The rate grSstWinOpen takes for GR_REFRESH_ANY.
constexpr int32_t GLIDE_DEFAULT_REFRESH = GR_REFRESH_60Hz;
