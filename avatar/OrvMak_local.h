// Helpers the builder's files share: the busy bracket of the application and the way the avatar
// body enters and leaves the world without handing its meshes over.
#pragma once

class BodyInstance;
class World;

// Begins the application's busy state (with a redraw) for its lifetime; does nothing when the
// editor application is not running (tests).
class AvatarBusyBracket {
  public:
    AvatarBusyBracket();
    ~AvatarBusyBracket();
    AvatarBusyBracket(const AvatarBusyBracket&) = delete;
    AvatarBusyBracket& operator=(const AvatarBusyBracket&) = delete;

  private:
    bool begun = false;
};

// NOTE: the avatar's meshes belong to the builder and its assembler, and are replaced while the
// body lives; the world's mesh table must never hold them, or it would free them a second time.
// The body is listed and drawn like any object, but its mesh stays out of the world's tables.
bool AddBodyKeepingMesh(World* world, BodyInstance* body);
// Takes the body out of the world and deletes it; its mesh is left to the caller.
void DeleteBodyKeepingMesh(World* world, BodyInstance* body);
