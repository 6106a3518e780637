// Both directions of the H-Anim joint-name map, the names no pair holds, and renaming a node
// name in place.
#include "anim/vrml/JointNameMap.h"

#include <gtest/gtest.h>

#include <cstring>

// Looks names up in a table of joint-name pairs, in both directions, and checks the returned pair
// index and the text written. Letter case does not matter: "CUISSE-G" and "L_HIP" both give pair
// 2. An empty name is pair 0, and -1 marks a name in no pair.
TEST(JointNameMap, OwnNamesGiveTheirHAnimNames) {
    const JointNameMap map;
    struct Case {
        const char* own;
        const char* hAnim;
        int pair;
    } cases[] = {
        {"CUISSE-G", "l_hip", 2},
        {"bassin", "sacroiliac", 1},
        {"epaul-d", "r_shoulder2", 26},
        {"dummy-tet", "skull", 11},
        {"", "", 0},
        {"tete-x", "tete_x", -1},
        {"a-b-c", "a_b_c", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        char out[32] = "junk";
        EXPECT_EQ(map.ToHAnimName(out, sizeof out, c.own), c.pair);
        EXPECT_STREQ(out, c.hAnim);
    }
}

TEST(JointNameMap, HAnimNamesGiveTheirOwnNames) {
    const JointNameMap map;
    struct Case {
        const char* hAnim;
        const char* own;
        int pair;
    } cases[] = {
        {"L_HIP", "cuisse-g", 2},
        {"r_buttok", "fesse-d", 20},
        {"", "", 0},
        {"HumanoidRoot", "left alone", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hAnim);
        // The preset text tells a miss from an empty result: the empty name overwrites it, an
        // unknown one does not.
        std::string out = "left alone";
        EXPECT_EQ(map.ToOwnName(out, c.hAnim), c.pair);
        EXPECT_EQ(out, c.own);
    }
}

TEST(JointNameMap, RenamesInPlaceAndCutsToTheBuffer) {
    const JointNameMap map;
    char name[16] = "avbras-g";
    // The input is also the output buffer, so the name must be read before it is overwritten.
    EXPECT_EQ(map.ToHAnimName(name, sizeof name, name), 13);
    EXPECT_STREQ(name, "l_elbow");
    std::strcpy(name, "tete-x-y");
    EXPECT_EQ(map.ToHAnimName(name, sizeof name, name), -1);
    EXPECT_STREQ(name, "tete_x_y");

    char small[5];
    // The pair is found from the whole name; the cut leaves four characters and the terminator.
    EXPECT_EQ(map.ToHAnimName(small, sizeof small, "epaul-g"), 25);
    EXPECT_STREQ(small, "l_sh");
    EXPECT_EQ(map.ToHAnimName(small, sizeof small, "long-name"), -1);
    EXPECT_STREQ(small, "long");
}
