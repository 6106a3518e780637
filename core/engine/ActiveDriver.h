// The render driver in use, for the parts of the engine that talk to it directly (materials and
// textures); set and cleared by the render device.
#pragma once

class KVXdriver;

// Null before a driver is chosen and after it is dropped.
extern KVXdriver* ActiveDriver;
