// One gesture playing on one body: it advances its time from the tick count (or by a fixed step
// while frames are captured), samples the tracks onto the nodes it has claimed, fires the sound
// of the last marker passed, drives the weight curves, and loops or stops at the end. Players
// are records of a GestureBank, which binds them to a body and a sequence.
#pragma once

#include <cstdint>

class BodyInstance;
class GestureBank;
class GestureSequence;
class GestureTrack;
class SceneController;
class World;
struct BodyNode;
struct GestureKey;

constexpr uint32_t GESTURE_MSG_STOPPED = 0xA1EA1E; // to the listener: (this, player, 0)
constexpr float GESTURE_DEFAULT_SPEED = 0.02f; // sequence time units per millisecond
// A sequence starting at or before this plays from 0 instead of seeking to its start.
constexpr float GESTURE_SEEK_THRESHOLD = 1.0f;
constexpr int GESTURE_STOP_CAPTURE_COUNT = 2; // frames still captured after a captured stop

// Indices into BodyNode::keyCursor.
constexpr int GESTURE_CURSOR_ROTATION = 0;
constexpr int GESTURE_CURSOR_POSITION = 1;
constexpr int GESTURE_CURSOR_SCALE = 2;
constexpr int GESTURE_CURSOR_WEIGHT = 3;

class GesturePlayer {
  public:
    // Starts from the sequence start at tick; nothing without a body and a sequence.
    void Start(uint32_t tick);
    // Start at the owner world's frame time.
    void Play();
    // Back to the start, keeping on playing.
    void Rewind(uint32_t tick);
    // Releases the nodes this player holds, ends a frame capture and tells the listener.
    void Stop();
    // Advances to tick and samples; true while the player runs. False, doing nothing, for a
    // tick not later than the last one.
    bool Update(uint32_t tick);
    // Places the key cursors of the nodes it may claim at t; samples nothing.
    void Seek(float t);
    // Shows the pose at t (t >= 0) on every node without touching claims or cursors.
    void SetTime(float t);

    bool IsPlaying() const { return playing != 0; }
    void SetLoop(bool flag) { loop = flag ? 1 : 0; }
    bool IsLooping() const { return loop != 0; }
    // In sequence units per second.
    void SetSpeed(float unitsPerSecond) { speed = unitsPerSecond * 0.001f; }
    float GetSpeed() const { return speed * 1000.0f; }
    // Seconds from start to end at the current speed; 0 without a sequence, 1 at speed 0.
    float Duration() const;
    // For seconds > 0 the speed that plays start to end in that time; returns the speed.
    float SetDuration(float seconds);
    void BindSequence(GestureSequence* newSequence);
    // Plays in fixed steps of one captured frame while the application captures frames
    // (named after the sequence when name is null). Nothing without a capture hook.
    void CaptureFrames(int frames, const char* name);

    uint8_t playing = 0;
    uint8_t loop = 1;
    uint8_t moveEnabled = 0; // the root track moves the body instead of placing its root node
    uint8_t soundsEnabled = 1;
    uint32_t lastTick = 0;
    float time = 0.0f;
    float fixedStep = 0.0f; // 0: real time; otherwise the time added per update
    float speed = 0.0f; // sequence units per millisecond
    float end = 0.0f; // where the player loops or stops
    int32_t soundCursor = -1; // next marker; -1 when the sequence has none
    BodyInstance* body = nullptr;
    GestureSequence* sequence = nullptr;
    SceneController* listener = nullptr;
    uint8_t pending = 0; // a gesture was read into it and waits to be committed by its editor
    GestureBank* bank = nullptr;
    int32_t id = -1; // bank id base + slot in the low 16 bits
    World* owner = nullptr;
    float rootSample[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // last root position sampled with move on

  private:
    void ResetSoundCursor();
    // The body node of a track's joint; null when the joint is not a node of the body.
    BodyNode* NodeOf(const GestureTrack& track) const;
    // The root track when it is the first track and the player moves the body with it.
    const GestureTrack* MovingRootTrack() const;
    bool MayClaim(const BodyNode& node) const;
    // Claims node and sets each cursor to 0, or -1 for a kind the track lacks.
    void ClaimAtFirstKeys(BodyNode& node, const GestureTrack& track);
    // Claims node and sets each cursor to the first key at t or later.
    void ClaimAt(BodyNode& node, const GestureTrack& track, float t);
    // From time 0: the root sample from the first root key, and every node that is free or
    // this player's claimed at its first keys.
    void ClaimFromFirstKeys();
    void PlaceRoot(const GestureTrack& root, float t);
    void FireSoundMarkers(float t);
    void SampleNode(BodyNode& node, const GestureTrack& track, float t);
    void MoveRoot(BodyNode& root, const GestureTrack& track, float t);
    // Every node of the sequence is released.
    void ReleaseNodes();
};
