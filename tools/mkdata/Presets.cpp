// The deformation presets (".dfm") the layer "Silhouette" (data/Data/Collections/Silhouette.SAP)
// puts in its slots: longer or shorter arms, thicker or thinner legs, a belly, a bigger or
// smaller head. Every curve's gain runs from -1 at weight 0 to +1 at weight 1, so the layer's
// default weight 0.5 leaves the body as it is and the sliders shape it both ways.
//
// Frames: "rot" 90, 0, 0 degrees turns the frame's z axis down a hanging limb; -90, 180, 0
// turns it up the spine with its y axis to the front (+z), where the Front curve acts.
#include "tools/mkdata/MkData.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<float, float>>;

struct Curve {
    const char* section;
    float scale;
    Points points;
    bool spline;
};

struct Preset {
    std::string file;
    std::string reference;
    std::string rotation; // degrees
    bool frontBackTwins;
    std::vector<std::string> members;
    std::vector<Curve> curves;
};

const Points FLAT = {{0.0f, 0.0f}, {1.0f, 0.0f}};
const Points WHOLE = {{0.0f, 1.0f}, {1.0f, 1.0f}};

std::string CurveSection(const Curve& curve) {
    std::string text = "[" + std::string(curve.section) + "]\n";
    char line[96];
    std::snprintf(line, sizeof line, "   Tulka,ON,%f,%f\n%s\n   scale,%f\n", -1.0, 1.0,
                  curve.spline ? "   Spline" : "   Linear", static_cast<double>(curve.scale));
    text += line;
    for (const auto& point : curve.points) {
        std::snprintf(line, sizeof line, "%f,%f\n", static_cast<double>(point.first),
                      static_cast<double>(point.second));
        text += line;
    }
    return text;
}

std::string PresetText(const Preset& preset) {
    std::string text = "[TYPE]\nDEFORMATION\n[VERSION]\n1.0a\n[CREATOR]\nOrvidal\n[Settings]\n";
    text += std::string("   ref ,") + preset.reference + "\n";
    text += "   pos ,0.000000,0.000000,0.000000\n";
    text += "   rot ," + preset.rotation + ", deg\n   AutoLg\nLeftRight\n";
    text += preset.frontBackTwins ? "FrontBack\n" : "";
    // The member names: four on the first line, five on every later one.
    text += "[Members]\n";
    for (size_t i = 0; i < preset.members.size(); ++i) {
        const bool lineEnd = i + 1 == preset.members.size() || i == 3 || (i > 3 && (i - 3) % 5 == 0);
        text += preset.members[i];
        text += lineEnd ? "\n" : ",";
    }
    for (const Curve& curve : preset.curves) {
        text += CurveSection(curve);
    }
    return text;
}

// The arm of one side, stretched along its length.
Preset Arm(const std::string& side) {
    std::vector<std::string> members;
    for (const char* member : {"bras", "epaul", "coude", "avbras", "main"}) {
        members.push_back(member + side);
    }
    return {"bras" + side + ".dfm",
            "bras" + side,
            "90.000000,0.000000,0.000000",
            true,
            members,
            {{"LeftCurve", 0.0f, FLAT, false},
             {"FrontCurve", 0.0f, FLAT, false},
             {"StretchCurve", 0.3f, WHOLE, false}}};
}

// The leg of one side, thicker at the thigh and the calf.
Preset Leg(const std::string& side) {
    const Points bulges = {{0.0f, 0.3f}, {0.25f, 0.8f}, {0.5f, 0.6f}, {0.75f, 0.7f}, {1.0f, 0.2f}};
    return {"jambe" + side + ".dfm",
            "cuisse" + side,
            "90.000000,0.000000,0.000000",
            true,
            {"cuisse" + side, "fesse" + side, "genou" + side, "jambe" + side},
            {{"LeftCurve", 0.35f, bulges, true},
             {"FrontCurve", 0.35f, bulges, true},
             {"StretchCurve", 0.0f, FLAT, false}}};
}

std::vector<Preset> Presets() {
    std::vector<Preset> presets = {Arm("-g"), Arm("-d"), Leg("-g"), Leg("-d")};
    // The belly: out at the front, a little wider at the sides, the back left alone.
    presets.push_back({"ventre.dfm",
                       "ventre",
                       "-90.000000,180.000000,0.000000",
                       false,
                       {"ventre"},
                       {{"LeftCurve", 0.15f, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, true},
                        {"FrontCurve",
                         0.45f,
                         {{0.0f, 0.0f}, {0.3f, 0.6f}, {0.55f, 1.0f}, {0.8f, 0.5f}, {1.0f, 0.0f}},
                         true},
                        {"BackCurve", 0.0f, FLAT, false},
                        {"StretchCurve", 0.0f, FLAT, false}}});
    // The head, with whatever is worn on it, grown or shrunk all round from the neck.
    presets.push_back({"tete.dfm",
                       "tete",
                       "-90.000000,180.000000,0.000000",
                       true,
                       {"tete", "dummy-tet"},
                       {{"LeftCurve", 0.25f, WHOLE, false},
                        {"FrontCurve", 0.25f, WHOLE, false},
                        {"StretchCurve", 0.25f, WHOLE, false}}});
    return presets;
}

bool WritePresets(const MkDataFolder& data) {
    if (!data.MakeFolder("Collections")) {
        return false;
    }
    for (const Preset& preset : Presets()) {
        if (!data.WriteText("Collections/" + preset.file, PresetText(preset))) {
            return false;
        }
    }
    return true;
}

} // namespace

MKDATA_GENERATOR(WritePresets);
