// The animated start screen shown while the scene description loads: a background image and a
// short loop of sprite images drawn between loading stages and from the section parser's
// progress hook. One start screen at a time, held process-wide.
#pragma once

class QRN_File;
class World;

constexpr int START_SCREEN_MAX_SPRITES = 15; // further "Sprite" lines are passed over

// Reads the "StartScreen" section (nothing when absent): shows the background in both buffers
// and loads the sprites, file names relative to the world's data folder. The screen animates
// from then on until FreeStartScreen.
void LoadStartScreen(QRN_File* file, World* world);
// One animation step: draws the next sprite once more than 1000 / fps ms have passed since the
// last one (never with fps 0). Also the parser's progress hook.
void AnimateStartScreen();
// Frees the bitmaps of a loaded start screen; the screen stops animating in every case.
void FreeStartScreen();
// True while the start screen animates (no busy redraws then).
bool StartScreenAnimating();
