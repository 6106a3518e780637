// The VRML97 exporter's template interpreter: a template is copied to the output except for
// the regions between its tags, where a small statement language writes literals with fields,
// computes with ten variables, tests, loops and sets up the post-processing of the output.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class BodyInstance;
class ExportAtlas;
class GesturePlayer;
class JointNameMap;
class KeyFramer;
struct EngineNode;
struct EngineObject;

constexpr int TEMPLATE_LINE_SIZE = 256; // per line buffer: 255 bytes of a line, line end included
constexpr int TEMPLATE_VARIABLES = 10; // var0 .. var9
constexpr int32_t TEMPLATE_DEFAULT_MAXLOOPS = 100; // MAXLOOPS when a run starts
// Loops nest by recursion, one line buffer each; a deeper loop ends the run instead of
// exhausting the stack.
constexpr int TEMPLATE_MAX_LOOP_DEPTH = 64;
// One run's bounds, far beyond what a real template needs (an avatar's world is a few
// megabytes, its loops a few thousand passes): a run that reaches one stops there, so that a
// broken or hostile template can neither run for hours nor fill the disk.
constexpr int64_t TEMPLATE_MAX_PASSES = 1000000; // loop passes, all loops together
constexpr int64_t TEMPLATE_MAX_OUTPUT_BYTES = 256ll << 20;
// INCLUDECOMMENT embeds only regular files of the data folder, up to this size.
constexpr int64_t TEMPLATE_INCLUDE_MAX_BYTES = 1 << 20;

constexpr const char* TEMPLATE_DEFAULT_OPEN_TAG = "<Zv>";
constexpr const char* TEMPLATE_DEFAULT_CLOSE_TAG = "</Zv>";
// Written after the notice's '#' as the last line of every templated output.
constexpr const char* TEMPLATE_MAKER_NOTICE = " Made with Zorvel, the avatar editor";

// Gzip flags of the post-processing.
constexpr int TEMPLATE_GZIP_BEFORE_COMMAND = 1;
constexpr int TEMPLATE_GZIP_AFTER_COMMAND = 2;

// The export's scale turns mesh units into metres (the float 0x3C0326C6).
constexpr float VRML_EXPORT_SCALE = 0.00800485f;
constexpr float VRML_ROOT_HEIGHT = 1.75f; // the first pivot sits this far below the root
constexpr int VRML_MAX_JOINTS = 128; // joints, and the mesh-node indices the node table holds
constexpr int VRML_GESTURE_SLOTS = 12;
constexpr size_t VRML_LIST_LINE_LIMIT = 500; // wrapped lists break lines before this length
constexpr const char* VRML_CREATOR = "Zorvel";
constexpr const char* VRML_COPYRIGHT = "Copyright Zorvel, the avatar editor. All rights reserved.";
constexpr const char* VRML_AUTHOR = "The Zorvel team";

// One joint of the exported copy.
struct ExportJoint {
    EngineNode* meshNode = nullptr; // the copy's node
    int32_t depth = 0; // 0 for the top of the tree
    int32_t nodeIndex = 0;
    uint32_t positionEvents = 0; // bit g: gesture g has position keys for this joint
    uint32_t rotationEvents = 0; // bit g: gesture g has rotation keys
};

// One gesture slot; no player when the slot is empty or its gesture does not last.
struct ExportGesture {
    GesturePlayer* player = nullptr;
};

// What a '$' inside a literal turned out to be.
enum TemplateField {
    TEMPLATE_NO_FIELD, // not a field: the '$' is dropped, the text stays
    TEMPLATE_FIELD_WRITTEN, // its text was appended
    TEMPLATE_FIELD_FAILED // a field without data: nothing written, its arguments consumed
};

class VrmlTemplateExporter {
  public:
    VrmlTemplateExporter();
    virtual ~VrmlTemplateExporter();
    VrmlTemplateExporter(const VrmlTemplateExporter&) = delete;
    VrmlTemplateExporter& operator=(const VrmlTemplateExporter&) = delete;

    // The export run. The driver calls SetTemplatePath, SetSex, BindGestures (only when
    // gestures are exported), Export and, once the texture image is written, PostProcess.
    void SetTemplatePath(const std::string& path);
    void SetSex(const std::string& text) { sex = text; }
    // The folder whose files INCLUDECOMMENT may embed; without one it embeds nothing.
    void SetDataFolder(const std::string& folder) { dataFolder = folder; }
    // Takes the keyframer's joint-name map and its 12 gesture slots; null changes nothing.
    void BindGestures(KeyFramer* keyFramer);
    // The same from the map and the slots themselves (slots holds 12 entries, null for empty).
    void BindGestures(const JointNameMap* names, GesturePlayer* const* slots);
    // Writes body as a VRML97 world through the template to outputPath (a system path), with
    // textureName as the texture it names. False when the output cannot be created, or when
    // the run reached one of its bounds and the output is incomplete.
    bool Export(BodyInstance* body, const std::string& outputPath, const std::string& textureName,
                int32_t atlasWidth, int32_t atlasHeight, ExportAtlas* atlas);
    // Compresses the output and starts the template's command, in the order the template
    // asked for; false when a compression failed (the output then stays uncompressed).
    bool PostProcess();

    // What the run had to say about the template (lines too long, a bound reached, a file it
    // may not embed), one text each; the caller shows them.
    const std::vector<std::string>& Warnings() const { return warnings; }
    // True when a bound stopped the run, so the output is incomplete.
    bool RunStopped() const { return runStopped; }

    int32_t JointCount() const { return static_cast<int32_t>(joints.size()); }
    const ExportJoint& Joint(int32_t j) const { return joints[static_cast<size_t>(j)]; }

    // Creates (or truncates) the file the template run writes to; false when it cannot.
    bool CreateOutput(const std::string& path);
    void CloseOutput();

    // Runs the template (plain or gzip-compressed) into the output, then writes the closing
    // comment line. False only when the template cannot be opened, is empty or cannot be
    // decompressed; the output then holds nothing from it.
    bool ProcessTemplate(const std::string& templatePath);

    // What the template asked of the post-processing.
    const std::string& Command() const { return command; }
    const std::string& CommandFolder() const { return commandFolder; }
    const std::string& FallbackFolder() const { return fallbackFolder; }
    int GzipFlags() const { return gzipFlags; }

    int32_t Variable(int index) const {
        assert(index >= 0 && index < TEMPLATE_VARIABLES);
        return vars[index];
    }
    int32_t MaxLoops() const { return maxLoops; }
    const std::string& OpenTag() const { return openTag; }
    const std::string& CloseTag() const { return closeTag; }

  private:
    enum RunStop {
        RUN_ON, // go on with the next statement
        RUN_END, // end of the template, or a run that must stop
        RUN_UNTIL, // an UNTIL: the position is after the keyword
        RUN_WEND // a WEND: the position is after the keyword
    };

    // The line being interpreted and the buffer the next line is read into. A loop reads its
    // body into a buffer of its own, so that the line it started on survives for the next pass.
    struct Cursor {
        char* line; // the current line
        const char* p; // the position in it
        char* readInto; // where the next template line goes
    };

    // Blocks passed over by a false IF, a finished branch or a WHILE that does not run.
    enum SkipKind { SKIP_TO_ELSE_OR_ENDIF, SKIP_TO_ENDIF, SKIP_TO_WEND };

    // TemplateExporter_run.cpp
    RunStop Run(int depth);
    RunStop Statement(int depth);
    bool SkipBlock(SkipKind kind);

    // TemplateExporter_scan.cpp
    bool NextLine();
    bool NextWord(bool copy);
    void PassOutside(bool copy);
    bool AtCloseTag() const;
    bool SkipComment();
    void SkipWord();

    // TemplateExporter_loop.cpp
    RunStop RunRepeat(int depth);
    RunStop RunWhile(int depth);
    void KeepLine(const char* loopBuffer, char* enclosingBuffer);

    // TemplateExporter_expr.cpp
    bool Expression(const char*& p, int32_t& result);
    bool Operand(const char*& p, int32_t& value, int32_t*& target);
    bool Condition(const char*& p);

    // TemplateExporter_literal.cpp
    void ExpandLiteral(const char*& p, std::string& out);
    static void SkipLiteral(const char*& p);
    bool LiteralAfter(const char*& p, std::string& out);

    // TemplateExporter_post.cpp
    void SetTag();
    void PostProcessStatement();
    void PostGzipStatement();
    void IncludeComment();

    // TemplateFields.cpp: the avatar's named values and '$' fields.
    // On failure p has not moved; failedEnd, when given, receives the end of a named value
    // that was recognised but found no data (its arguments included), else null.
    bool NamedValue(const char*& p, int32_t& value, const char** failedEnd = nullptr);
    TemplateField ExpandField(const char*& p, std::string& out);
    // TemplateFields_gesture.cpp
    bool ValidGesture(int32_t g) const;
    // Selects gesture g's track for joint j; false when either or the track is missing.
    bool SelectTrack(int32_t g, int32_t j) const;
    bool KeyTimes(const char*& p, bool rotation, std::string& out);
    bool KeyValues(const char*& p, bool rotation, std::string& out);
    bool GestureNames(const char*& p, std::string& out);
    // TemplateFields_lists.cpp
    bool BodyCoordinates(std::string& out) const;
    bool FaceIndices(bool texture, std::string& out) const;
    bool TextureCoordinates(std::string& out) const;
    bool VertexGroups(std::string& out) const;
    bool JointNames(std::string& out) const;
    bool JointPivots(std::string& out) const;
    bool JointRotations(std::string& out) const;
    void VertexTransform(const char*& p, std::string& out) const;

    // VrmlExport.cpp
    void CollectJoints(EngineNode* node, int32_t depth);
    void BuildTextureCoordinates();
    void ComputeEventMasks();
    void FreeCopy();
    // VrmlExport_post.cpp
    bool CompressOutput();
    // A run that reaches a bound stops with a warning; false then.
    bool CountPass();
    void StopRun(const std::string& why);

    void Write(const char* bytes, size_t count);
    void Write(const std::string& text) { Write(text.data(), text.size()); }

    std::string openTag = TEMPLATE_DEFAULT_OPEN_TAG;
    std::string closeTag = TEMPLATE_DEFAULT_CLOSE_TAG;
    bool inside = false; // in a directive region
    bool endOfTemplate = false;

    FILE* templateFile = nullptr;
    FILE* output = nullptr;
    Cursor cursor = {};

    int32_t vars[TEMPLATE_VARIABLES] = {};
    int32_t maxLoops = TEMPLATE_DEFAULT_MAXLOOPS;

    std::string command;
    std::string commandFolder;
    std::string fallbackFolder;
    int gzipFlags = 0;

    // The export run's data, read by the fields.
    BodyInstance* body = nullptr;
    EngineObject* copy = nullptr; // owned
    std::string textureName;
    std::string sex;
    std::string nickname;
    std::string outputPath;
    std::string targetPath; // the output's folder, without the final '\'
    std::string targetName;
    std::string templatePath;
    std::string templateFolder;
    std::string templateParentFolder;
    std::vector<ExportJoint> joints; // depth first, each parent before its children
    int32_t nodeJoint[VRML_MAX_JOINTS] = {}; // mesh-node index to joint number, -1: none
    ExportGesture gestures[VRML_GESTURE_SLOTS];
    int32_t nbGestures = 0;
    const JointNameMap* jointNames = nullptr;
    std::vector<float> textureCoordinates; // u, v pairs in order of first appearance
    std::vector<int32_t> faceTextureIndices; // three per face

    std::string dataFolder;
    std::vector<std::string> warnings;
    int64_t passes = 0;
    int64_t outputBytes = 0;
    bool runStopped = false;
    bool longLineWarned = false;
};
