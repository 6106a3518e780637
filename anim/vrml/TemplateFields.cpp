// The avatar's data as templates reach it: named values in expressions and '$' fields in
// literals, both recognised by their first characters in a fixed order.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"
#include "anim/vrml/VrmlExport_local.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureKeyIterator.h"
#include "core/scene/GesturePlayer.h"

#include <cstdio>

namespace {

// The keyword at p; p moves past it when it is there.
bool Keyword(const char*& p, const char* word) {
    if (!StartsWith(p, word)) {
        return false;
    }
    p += std::strlen(word);
    return true;
}

} // namespace

// There are three outcomes: true with value set and p moved, false with failedEnd set when a name
// matched but its arguments or data did not, and false with failedEnd null when no name matched.
// Arguments go back through Expression, so each may be a variable, a sum or another named value.
bool VrmlTemplateExporter::NamedValue(const char*& p, int32_t& value, const char** failedEnd) {
    const char* q = p;
    int32_t g = 0;
    int32_t j = 0;
    if (failedEnd) {
        *failedEnd = nullptr;
    }
    // A value recognised by its name that finds no data: what it read is over, blanks after it
    // included, as after a value that reads.
    auto fail = [&]() {
        if (failedEnd) {
            SkipBlanksAndTabs(q);
            *failedEnd = q;
        }
        return false;
    };
    if (Keyword(q, "nbGestures")) {
        value = nbGestures;
    } else if (Keyword(q, "nbJoints")) {
        value = JointCount();
    } else if (Keyword(q, "nbCoordinates")) {
        // Without a copy the count is 0, which is still a value read and not a failure.
        value = copy ? static_cast<int32_t>(copy->vertexCount) : 0;
    } else if (Keyword(q, "nbFaces")) {
        value = copy ? static_cast<int32_t>(copy->faceCount) : 0;
    } else if (Keyword(q, "gestureValid")) {
        if (!Expression(q, g)) {
            return fail();
        }
        // True is -1, so a bare condition holds but a comparison with 1 does not. The argument
        // takes its operator along: gestureValid 1 + 1 asks about gesture 2.
        value = ValidGesture(g) ? -1 : 0;
    } else if (StartsWith(q, "nbPosKeys") || StartsWith(q, "nbRotKeys")) {
        const bool rotation = q[2] == 'R';
        q += 9;
        // A sign between the two numbers is read as an operator: in nbPosKeys 2 -1 the gesture
        // becomes 1 and the joint is missing, so the value fails.
        if (!Expression(q, g) || !Expression(q, j) || !SelectTrack(g, j)) {
            return fail();
        }
        value = rotation ? GestureRotationKeyCount() : GesturePositionKeyCount();
    } else if (StartsWith(q, "jointNeedPosEvent") || StartsWith(q, "jointNeedRotEvent")) {
        const bool rotation = q[9] == 'R';
        q += 17;
        if (!Expression(q, j)) {
            return fail();
        }
        uint32_t events = 0;
        // A joint out of range gives 0 here, while a track that cannot be selected fails the
        // value.
        if (j >= 0 && j < JointCount()) {
            events = rotation ? Joint(j).rotationEvents : Joint(j).positionEvents;
        }
        value = events != 0 ? -1 : 0;
    } else {
        return false;
    }
    p = q;
    return true;
}

// The text is built apart and reaches out only on success. ExpandLiteral relies on the result: for
// no field p has not moved and the text after the '$' stays, while a failed field is passed over
// and writes nothing.
TemplateField VrmlTemplateExporter::ExpandField(const char*& p, std::string& out) {
    const char* q = p;
    bool ok = true;
    std::string text;
    int32_t value = 0;
    if (Keyword(q, "gestureName")) {
        ok = GestureNames(q, text);
    } else if (Keyword(q, "gestureCycle")) {
        int32_t g = 0;
        ok = Expression(q, g);
        if (ok) {
            // A number that names no valid gesture still writes 1; the field fails only when no
            // number can be read.
            text = ValidGesture(g) ? ExportNumber(gestures[g].player->Duration()) : "1";
        }
    } else if (Keyword(q, "posKeys")) {
        ok = KeyTimes(q, false, text);
    } else if (Keyword(q, "posValues")) {
        ok = KeyValues(q, false, text);
    } else if (Keyword(q, "rotKeys")) {
        ok = KeyTimes(q, true, text);
    } else if (Keyword(q, "rotValues")) {
        ok = KeyValues(q, true, text);
    } else if (Keyword(q, "bodyCoordinates")) {
        ok = BodyCoordinates(text);
    } else if (Keyword(q, "bodyCoordIndex")) {
        ok = FaceIndices(false, text);
    } else if (Keyword(q, "bodyTextureCoordinate")) {
        // Has to be tested before bodyTexture, which is a prefix of it and would leave
        // "Coordinate" behind as plain text.
        ok = TextureCoordinates(text);
    } else if (Keyword(q, "bodyTexCoordIndex")) {
        ok = FaceIndices(true, text);
    } else if (Keyword(q, "bodyVtxGroups")) {
        ok = VertexGroups(text);
    } else if (Keyword(q, "bodyTexture")) {
        text = textureName;
    } else if (Keyword(q, "jointName")) {
        const char* all = q;
        SkipStatementBlanks(all);
        if (Keyword(all, ".AL")) {
            // The second L is optional, so .AL and .ALL both ask for the list of names.
            Keyword(all, "L");
            q = all;
            ok = JointNames(text);
        } else {
            int32_t j = 0;
            // The range is checked before Joint is called. A number out of range has already been
            // passed, so it does not show up in the output.
            ok = Expression(q, j) && j >= 0 && j < JointCount();
            if (ok) {
                text = Joint(j).meshNode->name;
            }
        }
    } else if (Keyword(q, "jointPivots")) {
        ok = JointPivots(text);
    } else if (Keyword(q, "jointRotations")) {
        ok = JointRotations(text);
    } else if (Keyword(q, "tmplPath")) {
        text = templateParentFolder;
    } else if (Keyword(q, "targetPath")) {
        text = targetPath;
    } else if (Keyword(q, "targetName")) {
        text = targetName;
    } else if (Keyword(q, "targetFile")) {
        text = targetPath + "\\" + targetName;
    } else if (Keyword(q, "Texture")) {
        text = textureName;
    } else if (Keyword(q, "vtxTransform")) {
        // ok stays true, so this field counts as written even if text is empty.
        VertexTransform(q, text);
    } else if (Keyword(q, "nickname")) {
        text = nickname;
    } else if (Keyword(q, "copyright")) {
        text = VRML_COPYRIGHT;
    } else if (Keyword(q, "creator")) {
        text = VRML_CREATOR;
    } else if (Keyword(q, "author")) {
        text = VRML_AUTHOR;
    } else if (Keyword(q, "sex")) {
        text = sex;
    } else if (Expression(q, value)) {
        // The longest value, -2147483648, needs 12 bytes with its NUL. Operators store here too:
        // with var3 at 7, "$var3++" writes 7 and leaves 8.
        char number[16];
        std::snprintf(number, sizeof number, "%d", value);
        text = number;
    } else {
        // A named value that finds no data fails as a field does: nothing is written for it.
        const char* failedEnd = nullptr;
        int32_t ignored = 0;
        // The failed Expression left q in place, so this second reading only tells a named value
        // without data from plain text.
        NamedValue(q, ignored, &failedEnd);
        if (!failedEnd) {
            return TEMPLATE_NO_FIELD;
        }
        p = failedEnd;
        return TEMPLATE_FIELD_FAILED;
    }
    // p moves even when ok is false, so the keyword and the arguments read are not copied as text.
    p = q;
    if (!ok) {
        return TEMPLATE_FIELD_FAILED;
    }
    out += text;
    return TEMPLATE_FIELD_WRITTEN;
}
