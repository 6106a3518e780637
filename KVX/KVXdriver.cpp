// The interface's own implementations: used where a back-end has none, they do nothing and
// return 0, or -1 for the screen mode and the two create operations.
#include "KVX/KVXdriver.h"

// Gives every operation of the interface a body, so a back-end overrides just the ones it supports
// and a host call to any other still returns. The bodies ignore their arguments, call nothing and
// leave the head's fields alone, so keeping that state current is up to the overrides. The
// destructor is virtual, so deleting through a KVXdriver pointer also runs the derived class's
// destructor.
KVXdriver::~KVXdriver() = default;
// Neither copies the identifier into deviceIdentifier nor sets initialised; an override has to do
// both if the head is to show them.
int KVXdriver::KVXinit(const void*, KVXwindow) {
    return 0;
}
int KVXdriver::KVXshutdown() {
    return 0;
}
// The callback is never called, so the host sees an empty list of modes.
int KVXdriver::KVXenumVideoModes(const KVXvideoMode*, KVXvideoModeCallback) {
    return 0;
}
int KVXdriver::KVXopenScreen(int, int, int, int, int) {
    return 0;
}
int KVXdriver::KVXwindowOrigin(int, int) {
    return 0;
}
// A constant, not the screenOpen field: a back-end that maintains the field must override this
// too. The same holds for KVXgetScreenMode and screenMode.
int KVXdriver::KVXisScreenOpen() {
    return 0;
}
int KVXdriver::KVXgetScreenMode() {
    return -1;
}
// Leaves *x and *y unwritten, so a caller should set them beforehand.
int KVXdriver::KVXgetMonitorOrigin(int*, int*) {
    return 0;
}
int KVXdriver::KVXflip() {
    return 0;
}
int KVXdriver::KVXclear() {
    return 0;
}
int KVXdriver::KVXcopyRect(int, const KVXrect*, int, const KVXrect*) {
    return 0;
}
int KVXdriver::KVXclearBufferColorKey(int) {
    return 0;
}
int KVXdriver::KVXbufferColorKey(int, uint32_t) {
    return 0;
}
int KVXdriver::KVXbackColor(float, float, float, float) {
    return 0;
}
int KVXdriver::KVXclipRectNorm(float, float, float, float) {
    return 0;
}
int KVXdriver::KVXclipRect(const KVXrect*) {
    return 0;
}
// Returns -1 because any other result would be read as a handle; KVXcreateBitmap does the same.
int KVXdriver::KVXcreateTexture(int, void*, char*, int, int, int) {
    return -1;
}
int KVXdriver::KVXreleaseTexture(int) {
    return 0;
}
// The surface info is not filled in, so its contents after the call are whatever the caller put
// there.
int KVXdriver::KVXlockTexture(int, KVXsurfaceInfo*) {
    return 0;
}
int KVXdriver::KVXunlockTexture(int) {
    return 0;
}
// Holds its place in the virtual table; without it, each later operation would move up one slot
// and the host would call the wrong one.
int KVXdriver::KVXreserved21(int) {
    return 0;
}
int KVXdriver::KVXtexColorKey(int, uint32_t) {
    return 0;
}
int KVXdriver::KVXdescribeTexture(int, KVXsurfaceInfo*) {
    return 0;
}
int KVXdriver::KVXcreateBitmap(int, void*, char*, int, int, int) {
    return -1;
}
int KVXdriver::KVXreleaseBitmap(int) {
    return 0;
}
int KVXdriver::KVXlockBitmap(int, KVXsurfaceInfo*) {
    return 0;
}
int KVXdriver::KVXunlockBitmap(int) {
    return 0;
}
int KVXdriver::KVXclearBitmapColorKey(int) {
    return 0;
}
int KVXdriver::KVXbitmapColorKey(int, uint32_t) {
    return 0;
}
int KVXdriver::KVXdrawBitmap(int, const KVXrect*, int, const KVXrect*, int) {
    return 0;
}
int KVXdriver::KVXgrabBitmap(int, const KVXrect*, int, const KVXrect*, int) {
    return 0;
}
int KVXdriver::KVXflushBitmaps() {
    return 0;
}
int KVXdriver::KVXdescribeBitmap(int, KVXsurfaceInfo*) {
    return 0;
}
int KVXdriver::KVXpushState() {
    return 0;
}
int KVXdriver::KVXpopState() {
    return 0;
}
int KVXdriver::KVXselectTexture(int, int) {
    return 0;
}
int KVXdriver::KVXbuffer(int) {
    return 0;
}
int KVXdriver::KVXfill(int) {
    return 0;
}
int KVXdriver::KVXcolor(int) {
    return 0;
}
int KVXdriver::KVXdepth(int) {
    return 0;
}
int KVXdriver::KVXfog(int) {
    return 0;
}
int KVXdriver::KVXfogRange(float, float) {
    return 0;
}
int KVXdriver::KVXreserved43(int) {
    return 0;
}
int KVXdriver::KVXreserved44(int) {
    return 0;
}
int KVXdriver::KVXfogColor(float, float, float, float) {
    return 0;
}
int KVXdriver::KVXblend(int) {
    return 0;
}
int KVXdriver::KVXblendSrc(int) {
    return 0;
}
int KVXdriver::KVXblendDst(int) {
    return 0;
}
int KVXdriver::KVXcolorCombine(int) {
    return 0;
}
int KVXdriver::KVXtexCombine(int) {
    return 0;
}
int KVXdriver::KVXopacity(int) {
    return 0;
}
int KVXdriver::KVXcull(int) {
    return 0;
}
int KVXdriver::KVXtexClamp(int, int, int) {
    return 0;
}
int KVXdriver::KVXtexFilter(int, int, int) {
    return 0;
}
int KVXdriver::KVXreserved55() {
    return 0;
}
int KVXdriver::KVXbeginScene() {
    return 0;
}
int KVXdriver::KVXendScene() {
    return 0;
}
int KVXdriver::KVXbeginObject(int) {
    return 0;
}
int KVXdriver::KVXendObject() {
    return 0;
}
int KVXdriver::KVXbeginPrimitive(int) {
    return 0;
}
int KVXdriver::KVXvertex(float, float, float, float) {
    return 0;
}
int KVXdriver::KVXreserved62(int) {
    return 0;
}
int KVXdriver::KVXtexCoord(int, float, float) {
    return 0;
}
int KVXdriver::KVXvertexColor(float, float, float, float) {
    return 0;
}
int KVXdriver::KVXvertexFog(int) {
    return 0;
}
int KVXdriver::KVXendPrimitive() {
    return 0;
}
int KVXdriver::KVXreserved67(int) {
    return 0;
}
int KVXdriver::KVXreserved68(int, int, int) {
    return 0;
}
// The variable arguments are never read, so no formatting takes place.
int KVXdriver::KVXtextOut(int, int, const char*, ...) {
    return 0;
}
// Does not store the callback. Unless an override sets logCallback, KVXreport finds it null and
// sends no line.
int KVXdriver::KVXsetLogCallback(KVXlogCallback) {
    return 0;
}
// Leaves lastErrorClass as it was; the shared way to reset it is KVXclearErrorOf, which returns 1.
int KVXdriver::KVXclearError() {
    return 0;
}
int KVXdriver::KVXgetParam(int, int, void*) {
    return 0;
}
// Writes nothing to the buffer, not even a terminating zero.
int KVXdriver::KVXgetString(int, int, int, char*) {
    return 0;
}
