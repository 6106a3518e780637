// The slots of the default avatar: the "GESTURES" section lines (file relative to the data
// folder, speed, loop) the default avatar document carries, one per slot from the first, for
// the gestures Gestures.cpp writes into the gestures folder.
#pragma once

constexpr const char* KEYFRAMER_DEFAULT_SLOTS = "[GESTURES]\n"
                                                "Anims\\Salut.OrX,0.004\n"
                                                "Anims\\Courbette.OrX,0.004\n"
                                                "Anims\\Danse.OrX,0.005,loop\n"
                                                "Anims\\Saut.OrX,0.004\n";
