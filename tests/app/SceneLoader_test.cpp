// The scene description loader: which file is read, the general sections, the "Objects" blocks
// as calls on a recording world, and the standing controllers start-up creates.
#include "app/AppCore.h"
#include "app/StandingControllers.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/Material.h"
#include "platform/os/Clock.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using scene_fixture::RecordingWorld;
using scene_fixture::Scene;
using scene_fixture::ScratchFolder;
using scene_fixture::Shown;

// Writes small scene texts to a scratch folder, has AppCore load them, and compares the world, the
// core's own fields and the recorded calls with what each text should give. The load tests put
// each scene into a new World but keep one AppCore and one recorder for the whole test, so
// whatever those two hold carries over from load to load unless the test resets it. The start-up
// tests swap the table of controllers for fakes that write to one shared log, which turns the
// order of creation into a plain list of strings to compare. In both fixtures the recorder is
// declared first, so its services are installed before a world is made and restored only after the
// last one is gone.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { InitMathTables(); }
    void TearDown() override { FreeMathTables(); }

    // Writes the scene as Orvi.scn and loads it into a fresh world; false when LoadScene is.
    bool Load(const std::string& sections) {
        return LoadPath(folder.Write("Orvi.scn", Scene(sections)));
    }
    // Replaces the world on each call, so pointers to objects or players of an earlier load are
    // dead afterwards. The core and the section file are reused, which lets a test see whether a
    // second load clears what the first one set.
    bool LoadPath(const std::string& path) {
        world = std::make_unique<World>();
        return core.LoadScene(path.c_str(), world.get(), &file);
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // fakes are in place before core and world exist and outlive both.
    RecordingWorld recording;
    ScratchFolder folder;
    AppCore core;
    QRN_File file{nullptr};
    std::unique_ptr<World> world;
};

// Both files of the first load are valid and name different end screens, so the name that arrives
// tells which file was read. The second half uses a folder without vesu.scn, where the path passed
// in decides.
TEST_F(SceneLoaderTest, VesuBesideTheSceneIsReadFirst) {
    folder.Write("vesu.scn", Scene("[EndScreen]\r\nfrom-vesu.tga\r\n"));
    ASSERT_TRUE(Load("[EndScreen]\r\nfrom-orvi.tga\r\n"));
    EXPECT_EQ(core.endScreenName.str(), "from-vesu.tga");

    ScratchFolder other;
    ASSERT_TRUE(LoadPath(other.Write("Any.scn", Scene("[EndScreen]\r\nfrom-any.tga\r\n"))));
    EXPECT_EQ(core.endScreenName.str(), "from-any.tga");

    EXPECT_FALSE(LoadPath(other.System("Missing.scn")));
    // The file exists here, so it is the null world alone that makes the load fail.
    EXPECT_FALSE(core.LoadScene(other.System("Any.scn").c_str(), nullptr, &file));
}

// The latest message of the error log that is not the section-file layer's own code.
std::string LastTold(const AppCore& core) {
    // Stays empty when no entry qualifies, which is what the "all well" case compares with. The
    // walk ends at the end of the list or at the first entry marked ERRORLOG_FREE, and a text
    // without a space is passed over as a bare code.
    std::string last;
    for (const ErrorLogEntry* e = core.errorLog.Head(); e && e->Severity != ERRORLOG_FREE;
         e = e->Next) {
        if (std::string(e->Text).find(' ') != std::string::npos) {
            last = e->Text;
        }
    }
    return last;
}

// Each case sets up the two files, loads, and expects the same sentence in the error log and on
// stderr. A garbled vesu.scn is the one case that both tells something and loads, because the
// named scene is still good.
TEST_F(SceneLoaderTest, ASceneThatCannotBeOpenedIsToldByName) {
    struct Case {
        const char* what;
        const char* orvi; // null: no file; "<folder>": a folder of that name
        const char* vesu;
        bool loads;
        const char* told; // "<orvi>" and "<vesu>" stand for the two paths
    } cases[] = {
        {"missing", nullptr, nullptr, false,
         "the scene description <orvi> does not exist: the scene stays empty"},
        {"empty", "", nullptr, false, "the scene description <orvi> is empty: the scene stays empty"},
        {"not a section file", "just some text\r\n", nullptr, false,
         "the scene description <orvi> is not a section file (it has no [TYPE] line): the scene "
         "stays empty"},
        {"a folder", "<folder>", nullptr, false,
         "the scene description <orvi> is a folder: the scene stays empty"},
        {"vesu.scn garbled", "[TYPE]\r\nscene\r\n", "garbage", true,
         "the scene description <vesu> is not a section file (it has no [TYPE] line): <orvi> is "
         "read instead"},
        {"all well", "[TYPE]\r\nscene\r\n", nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        // Both paths are worked out before any file is written, since the expected messages need
        // them even when the file is missing.
        const std::string orvi = scratch.System("Orvi.scn");
        const std::string vesu = scratch.System("vesu.scn");
        if (c.orvi && std::string(c.orvi) == "<folder>") {
            OsMakeDirectory(orvi);
        } else if (c.orvi) {
            // An empty text is not a null pointer, so the "empty" case does create a file, of zero
            // length, while "missing" creates none.
            scratch.Write("Orvi.scn", c.orvi);
        }
        if (c.vesu) {
            scratch.Write("vesu.scn", c.vesu);
        }
        // A new core per case starts with its own error log, so a message from the case before
        // cannot be taken for this one's.
        AppCore fresh;
        world = std::make_unique<World>();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(fresh.LoadScene(orvi.c_str(), world.get(), &file), c.loads);
        const std::string err = ::testing::internal::GetCapturedStderr();
        std::string told = c.told;
        // Fills the real paths into the expected sentence. A case may hold both marks, as the
        // garbled vesu.scn one does, so both are tried; a mark that is absent is skipped, because
        // replace() with npos as its position would throw.
        for (const auto& name : {std::make_pair("<orvi>", orvi), std::make_pair("<vesu>", vesu)}) {
            const size_t at = told.find(name.first);
            if (at != std::string::npos) {
                told.replace(at, std::string(name.first).size(), name.second);
            }
        }
        EXPECT_EQ(LastTold(fresh), told);
        // Stderr must hold exactly one line, the logged sentence behind the program's name, or
        // nothing at all when no message is expected. An extra line of output fails the case.
        EXPECT_EQ(err, told.empty() ? "" : "Zorvel: " + told + "\n");
    }
}

// Only the first line of the section counts: with "Folder" first, the "Data" line after it is not
// used and the folder stays as it was. Without the section, the scene's own folder is taken. A
// given folder loses the blanks around it and gains a closing backslash, so " E:\x " becomes
// "E:\x\".
TEST_F(SceneLoaderTest, PathGivesTheDataFolder) {
    struct Case {
        const char* what;
        const char* sections;
        const char* dataFolder; // "<scene>" stands for the scene's folder
    } cases[] = {
        {"no section", "", "<scene>"},
        {"Data", "[Path]\r\nData,D:\\Avatars\r\n", "D:\\Avatars\\"},
        {"key case ignored", "[Path]\r\ndata, E:\\x \r\n", "E:\\x\\"},
        {"other first key", "[Path]\r\nFolder,D:\\x\r\nData,D:\\y\r\n", "previous\\"},
        {"empty section", "[Path]\r\n", "previous\\"},
    };
    // A data folder that does not exist is told, naming the scene description.
    ::testing::internal::CaptureStderr();
    // The load still succeeds when the data folder does not exist; the message is the only sign.
    // The expected text already has the closing backslash, so the name is completed before it is
    // told.
    ASSERT_TRUE(Load("[Path]\r\nData,\\no\\such\\folder\r\n"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Zorvel: the data folder \\no\\such\\folder\\ named in the \"Path\" section of " +
                  folder.System("Orvi.scn") + " does not exist\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<World>();
        // A value no scene here could produce, so finding it afterwards proves that the loader
        // left the folder alone. This is why the loop calls LoadScene itself: Load would make a
        // new world and lose the mark.
        world->dataFolder = "previous\\";
        const std::string path = folder.Write("Orvi.scn", Scene(c.sections));
        ASSERT_TRUE(core.LoadScene(path.c_str(), world.get(), &file));
        const std::string expected =
            std::string(c.dataFolder) == "<scene>" ? folder.System() : c.dataFolder;
        EXPECT_EQ(world->dataFolder, expected);
        // The texture folder belongs to the global material table, not to the world, and must
        // follow the data folder even in the cases where that one is kept.
        EXPECT_EQ(GlobalMaterials.textureFolder, expected);
    }
}

TEST_F(SceneLoaderTest, CaptureFolderRateAndPrefix) {
    struct Case {
        const char* what;
        const char* sections;
        const char* folder;
        float rate;
    } cases[] = {
        {"no section", "", "D:\\d\\", 0.1f},
        {"two folders accumulate", "[Capture]\r\nDir,a\r\ndir,b\r\n", "D:\\d\\a\\b\\", 0.1f},
        {"rate", "[Capture]\r\nRate,0.25\r\nDir,shots\r\n", "D:\\d\\shots\\", 0.25f},
        {"other keys ignored", "[Capture]\r\nFolder,x\r\n", "D:\\d\\", 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The core is shared by all cases, so the rate is put back first; otherwise the 0.25 of
        // the "rate" case could still be there when the next case expects 0.1.
        core.captureRate = 0.1f;
        ASSERT_TRUE(Load(std::string("[Path]\r\nData,D:\\d\r\n") + c.sections));
        EXPECT_EQ(core.captureFolder.str(), c.folder);
        // The prefix is the finished folder with "frame" added, so it has to be built after the
        // last "Dir" line has been applied.
        EXPECT_EQ(core.capturePrefix.str(), std::string(c.folder) + "frame");
        EXPECT_EQ(core.captureRate, c.rate);
    }
}

// A line holding only a comma names no folder and must not end the reading, since "Kept" and
// "Export" follow it. "Kept" already exists with a file inside, which has to survive.
TEST_F(SceneLoaderTest, DirectoryCreatesEachNamedFolder) {
    folder.Write("Kept/old.txt", "x");
    ASSERT_TRUE(Load("[Directory]\r\nCapture\r\n,\r\nKept\r\n Export \r\n"));
    EXPECT_TRUE(folder.Exists("Capture"));
    EXPECT_TRUE(folder.Exists("Kept/old.txt"));
    EXPECT_TRUE(folder.Exists("Export"));
    // The blanks around the name are cut off before the folder is made, so no second folder with
    // blanks in its name may appear.
    EXPECT_FALSE(folder.Exists(" Export "));
}

TEST_F(SceneLoaderTest, EndScreenSkyAndSurround) {
    // Only the first field of the end screen line is used. In the surround line the first field
    // has to be "cube"; the second names the mesh and the third is its scale.
    ASSERT_TRUE(Load("[EndScreen]\r\nbye.tga,ignored\r\n"
                     "[Sky]\r\nsky.tga\r\n"
                     "[Surround]\r\ncube,dome,2.5\r\n"));
    EXPECT_EQ(core.endScreenName.str(), "bye.tga");
    // The fake material table answers 7 to every request, so a 7 here shows that the sky's
    // material number reached the world.
    EXPECT_EQ(world->GetBackgroundMaterial(), 7);
    const std::string data = folder.System();
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"material LeCiel 205 sky.tga",
                                                         "import " + data + "dome.3ds weld"}));
    ASSERT_NE(world->GetSurround(), nullptr);
    EXPECT_STREQ(world->GetSurround()->name, "dome");
    EXPECT_EQ(world->GetSurround()->mesh->scaleFactor, 2.5f);

    // The recorder keeps its calls across worlds, so they are cleared to make the next check speak
    // for the second load alone.
    recording.calls.clear();
    ASSERT_TRUE(Load("[Surround]\r\nsphere,dome,2.5\r\n"));
    EXPECT_TRUE(recording.calls.empty());
    EXPECT_EQ(world->GetSurround(), nullptr);
    EXPECT_EQ(world->GetBackgroundMaterial(), -1);
    // The end screen name lives in the shared core, so this shows that a scene without the section
    // clears the "bye.tga" of the load before.
    EXPECT_TRUE(core.endScreenName.IsEmpty());
}

// Each "name" opens a block, and the lines up to the next "name" belong to it. The "scale" and
// "pos" lines before the first name have no object to go to and are dropped. A mesh that fails to
// import costs only its own block: "broken" is counted as a miss and reading goes on with "ring".
TEST_F(SceneLoaderTest, ObjectBlocksBecomeWorldCalls) {
    recording.missing = {"broken"};
    ASSERT_TRUE(Load("[Objects]\r\n"
                     "scale,9\r\n"
                     "pos,9,9,9\r\n"
                     "name,column\r\n"
                     "pos,1,2,3\r\n"
                     "scale,2\r\n"
                     "POS,10,20,30\r\n"
                     "rot,0,1024,0\r\n"
                     "name,broken\r\n"
                     "scale,4\r\n"
                     "name,ring\r\n"
                     "anim,12,loop\r\n"
                     "name,still\r\n"
                     "anim,0\r\n"
                     "hidden\r\n"
                     "name,back\r\n"
                     "anim,-5,once\r\n"
                     "name,odd\r\n"
                     "anim,x\r\n"));
    const std::string data = folder.System();
    // Each object's import is followed by its own animation before the next mesh is asked for. The
    // animation comes from the object's own mesh file, and "column", which has no "anim" line,
    // asks for none.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{
                                   "import " + data + "column.3DS weld",
                                   "import " + data + "broken.3DS weld",
                                   "import " + data + "ring.3DS weld",
                                   "anim ring " + data + "ring.3DS",
                                   "import " + data + "still.3DS weld",
                                   "anim still " + data + "still.3DS",
                                   "import " + data + "back.3DS weld",
                                   "anim back " + data + "back.3DS",
                                   "import " + data + "odd.3DS weld",
                                   "anim odd " + data + "odd.3DS",
                               }));
    EXPECT_EQ(world->GetMissCount(), 1); // the object that did not load
    // "broken" is absent because it never loaded, "still" because it is hidden; the others keep
    // the order of the file.
    EXPECT_EQ(Shown(*world), (std::vector<std::string>{"column", "ring", "back", "odd"}));

    BodyInstance* column = world->FindObject("column");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->mesh->scaleFactor, 2.0f); // "scale,9" came before the first name
    EXPECT_EQ(column->RootNode()->position.x, 10.0f); // the later "pos" line wins
    EXPECT_EQ(column->RootNode()->position.z, 30.0f);
    // The angle is taken as written, in units of 4096 to a full turn, so 1024 is 90 degrees and
    // the cosine checked next is close to 0.
    EXPECT_EQ(column->RootNode()->angles.y, 1024.0f);
    EXPECT_NEAR(column->RootNode()->local.m[0][0], 0.0f, 1e-5f); // a quarter turn about y

    BodyInstance* ring = world->FindObject("ring");
    EXPECT_EQ(ring->RootNode()->position.y, 2.0f); // no "pos": the pivot stays
    // The "scale,4" of the failed block just before must not pass to this object, which keeps the
    // plain factor of 1.
    EXPECT_EQ(ring->mesh->scaleFactor, 1.0f);

    struct Animation {
        const char* object;
        float speed;
        bool loop;
    } animations[] = {{"ring", 12.0f, true},
                      {"still", 30.0f, false},
                      {"back", 30.0f, false},
                      {"odd", 30.0f, false}};
    // Must stop the test on a mismatch, because the loop indexes the players directly. There is
    // one player per "anim" line, made in file order, so entry i of the table belongs to player i.
    ASSERT_EQ(recording.bank->players.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(animations[i].object);
        const GesturePlayer& player = *recording.bank->players[i];
        EXPECT_STREQ(player.body->name, animations[i].object);
        // A speed that is zero, negative or not a number gives 30: "still" has 0, "back" has -5
        // and "odd" has x. Only "ring" keeps its own 12.
        EXPECT_FLOAT_EQ(player.GetSpeed(), animations[i].speed);
        EXPECT_EQ(player.IsLooping(), animations[i].loop);
        EXPECT_TRUE(player.IsPlaying());
    }
}

// Start-up with fake makers that stand for each controller: each needs the section its real
// counterpart needs and records what start-up does with it.
std::vector<std::string>* events = nullptr;

// Each pair of names yields its own class with its own static functions, so plain function
// pointers can go into the controller table and still know which controller they stand for.
template <const char* Name, const char* Section> struct FakeMaker {
    class Controller : public SceneController {
      public:
        explicit Controller(SceneRoot* root) : SceneController(root) { name = Name; }
        int Update(uint32_t) override { return 0; }
        int Step() override { return 0; }
    };
    // Returns null, without a log entry, when a section is named but the scene lacks it. An empty
    // section name skips the test, so such a maker always succeeds.
    static SceneController* Create(SceneRoot* root, World*, QRN_File* scene) {
        if (*Section && !scene->SelectSection(Section)) {
            return nullptr;
        }
        events->push_back(std::string("create ") + Name);
        // Made with the root as its parent; the child count checked in a later test includes it.
        return new Controller(root);
    }
    static void Ready(SceneController* c) { events->push_back("ready " + c->name); }
    static void Start(SceneController* c, World*) { events->push_back("start " + c->name); }
};

// These are named arrays because a string literal cannot be a template argument, while the address
// of an array with static storage can.
constexpr char GRABBER[] = "ScreenGrabber";
constexpr char CAMERA[] = "CAMAK";
constexpr char CURSOR[] = "Kestrova";
constexpr char GUI[] = "Explo";
constexpr char INTRO[] = "Intro";
constexpr char PICKER[] = "BankPicker";
constexpr char BUILDER[] = "OrvMak";
constexpr char NONE[] = "";
constexpr char CURSOR_SECTION[] = "Cursor";
constexpr char GUI_SECTION[] = "GUI-Menu";
constexpr char INTRO_SECTION[] = "Intro-Objects";
constexpr char BUILDER_SECTION[] = "Orvi";

bool LoadAvatar(AppCore&, const std::string& path) {
    events->push_back("avatar " + path);
    return true;
}

class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The makers are static functions without access to the fixture, so they reach the log
        // through this global. It has to be set before a start-up runs.
        events = &log;
        // The order of the rows is the order of creation. After the name, each row holds the
        // create, ready and start functions; a null ready or start means that the step is left
        // out.
        setup.controllers = {
            {GRABBER, FakeMaker<GRABBER, NONE>::Create, nullptr, nullptr},
            {CAMERA, FakeMaker<CAMERA, NONE>::Create, nullptr, nullptr},
            {CURSOR, FakeMaker<CURSOR, CURSOR_SECTION>::Create,
             FakeMaker<CURSOR, CURSOR_SECTION>::Ready, nullptr},
            {GUI, FakeMaker<GUI, GUI_SECTION>::Create, nullptr, FakeMaker<GUI, GUI_SECTION>::Start},
            {INTRO, FakeMaker<INTRO, INTRO_SECTION>::Create, nullptr,
             FakeMaker<INTRO, INTRO_SECTION>::Start},
            {PICKER, FakeMaker<PICKER, PICKER>::Create, nullptr, nullptr},
            {BUILDER, FakeMaker<BUILDER, BUILDER_SECTION>::Create, nullptr, nullptr},
        };
        setup.loadAvatar = LoadAvatar;
        SetStandingSetupForTests(&setup);
        // The scene file has not been written yet at this point; Init needs only its path, and
        // each test writes the text it wants before StartUp.
        ASSERT_TRUE(core.Init(folder.System("Orvi.scn").c_str()));
    }
    void TearDown() override {
        // The core is shut down while the fake table and the log are still in place; only then are
        // both taken away.
        core.Shutdown();
        SetStandingSetupForTests(nullptr);
        events = nullptr;
    }

    RecordingWorld recording;
    ScratchFolder folder;
    std::vector<std::string> log;
    StandingSetup setup;
    AppCore core;
};

const char* const ALL_SECTIONS[] = {"Cursor", "GUI-Menu", "Intro-Objects", "BankPicker", "Orvi"};

std::string SectionsWithout(const char* removed) {
    std::string text = "[Default]\r\nfirst.orv\r\nSecond.ORV\r\nsave.sav\r\nlayer.SAP\r\n";
    for (const char* section : ALL_SECTIONS) {
        if (!removed || std::string(section) != removed) {
            text += std::string("[") + section + "]\r\nkey,value\r\n";
        }
    }
    return text;
}

// The full list fixes the order: a controller's ready step follows its creation at once, avatars
// load after the last controller is made, and the start steps come at the very end. Without "Orvi"
// the avatars are dropped along with the builder.
TEST_F(StartUpTest, ControllersInOrderAndEachMissingSectionSkipsItsOwn) {
    const std::string data = folder.System();
    const std::vector<std::string> everything = {"create ScreenGrabber",
                                                 "create CAMAK",
                                                 "create Kestrova",
                                                 "ready Kestrova",
                                                 "create Explo",
                                                 "create Intro",
                                                 "create BankPicker",
                                                 "create OrvMak",
                                                 "avatar " + data + "first.orv",
                                                 "avatar " + data + "Second.ORV",
                                                 "start Explo",
                                                 "start Intro"};
    struct Case {
        const char* removed;
        std::vector<std::string> missing; // events that must not happen then
    } cases[] = {
        {nullptr, {}},
        {"Cursor", {"create Kestrova", "ready Kestrova"}},
        {"GUI-Menu", {"create Explo", "start Explo"}},
        {"Intro-Objects", {"create Intro", "start Intro"}},
        {"BankPicker", {"create BankPicker"}},
        {"Orvi",
         {"create OrvMak", "avatar " + data + "first.orv", "avatar " + data + "Second.ORV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed ? c.removed : "every section");
        folder.Write("Orvi.scn", Scene(SectionsWithout(c.removed)));
        log.clear();
        if (SceneRoot* root = core.GetSceneRoot()) {
            // Controllers of the previous case still hang on the root and have to go before the
            // next start-up. The root may be null, as it is after a start-up without a scene.
            root->DeleteAll();
        }
        ASSERT_TRUE(core.StartUp(folder.System("Orvi.scn").c_str()));
        std::vector<std::string> expected;
        for (const std::string& event : everything) {
            // Drops this case's missing events from the full list and keeps the order of the rest,
            // so one comparison checks both what ran and when.
            if (std::find(c.missing.begin(), c.missing.end(), event) == c.missing.end()) {
                expected.push_back(event);
            }
        }
        EXPECT_EQ(log, expected);
        EXPECT_EQ(QRN_ProgressHook, nullptr);
    }
}

// Rows 1 and 2 are CAMAK and Kestrova. The scene has every section, so only the null create
// pointers can keep them out. Changing the table after SetUp works because the core reads it at
// start-up.
TEST_F(StartUpTest, ControllersNotBuiltYetAreSkipped) {
    setup.controllers[1].create = nullptr;
    setup.controllers[2].create = nullptr;
    setup.loadAvatar = nullptr;
    folder.Write("Orvi.scn", Scene(SectionsWithout(nullptr)));
    ASSERT_TRUE(core.StartUp(folder.System("Orvi.scn").c_str()));
    EXPECT_EQ(log, (std::vector<std::string>{"create ScreenGrabber", "create Explo", "create Intro",
                                             "create BankPicker", "create OrvMak", "start Explo",
                                             "start Intro"}));
    // Seven rows less the two without a maker leave five children.
    EXPECT_EQ(core.GetSceneRoot()->ChildCount(), 5);
}

// A scene that does not exist is no failure of start-up, which still returns true; it just leaves
// no root and no controllers behind.
TEST_F(StartUpTest, WithoutASceneNothingIsCreated) {
    ASSERT_TRUE(core.StartUp(folder.System("Missing.scn").c_str()));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(core.GetSceneRoot(), nullptr); // ticks, keys and mouse reach no controller
    EXPECT_EQ(QRN_ProgressHook, nullptr);
}

} // namespace
