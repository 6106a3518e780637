// The DDE service through which another program drives the editor: on the topic
// "creationVRML" an advise start names one or two files that are loaded into the avatar, then
// saved and exported; the topic "quitte" shuts the editor down. Every call of the callback is
// written to the transcript "log.txt" in the working folder.
#pragma once

#include "platform/dde/Dde.h"

#include <memory>
#include <string>
#include <vector>

constexpr const char* DDE_SERVICE_NAME = "Zorvel";
constexpr const char* DDE_TOPIC_CREATION = "creationVRML";
constexpr const char* DDE_TOPIC_QUIT = "quitte";
constexpr const char* DDE_TRANSCRIPT = "log.txt";
constexpr const char* DDE_INIT_FAILED_TEXT = "Impossible d'initialiser le serveur  !";
constexpr const char* DDE_DEFAULT_CAPTION = "Error"; // the box has no caption of its own
// A standard application that fails executes and pokes and skips the name notifications.
constexpr uint32_t DDE_SERVER_FLAGS = APPCLASS_STANDARD | CBF_FAIL_EXECUTES | CBF_FAIL_POKES |
                                      CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS;
static_assert(DDE_SERVER_FLAGS == 0x198000, "the flags the server registers with");

constexpr int DDE_NAME_CHARS = 100; // the service and topic name buffers
constexpr int DDE_CONNECT_CHARS = 255; // names read on connection: 254 characters
constexpr int DDE_REQUEST_CHARS = 256; // the stored request's topic and item: 255 characters

// What saving and exporting came to.
enum class DdeSaveOutcome {
    Done,
    Failed, // the save file or the export could not be written
    Unavailable, // the editor cannot save and export yet
};

// The editor as the server's actions reach it; tests give a recorder instead.
class DdeEditorLink {
  public:
    virtual ~DdeEditorLink() = default;
    virtual bool HasAvatarBuilder() = 0;
    // The avatar builder opens the file by its extension.
    virtual void OpenByExtension(const std::string& path) = 0;
    // The builder's file manager writes the save file under baseName and exports the world.
    virtual DdeSaveOutcome SaveAndExport(const std::string& baseName) = 0;
    // Ends the message loop once the current callback has returned and its answer is out; the
    // application's exit then shuts the editor down in order (core, DDE, main window).
    virtual void Quit() = 0;
    // Records a problem in the editor's error log.
    virtual void RecordError(const std::string& text) = 0;
};

// The running editor.
std::unique_ptr<DdeEditorLink> MakeEditorDdeLink();

class DdeServer {
  public:
    // Without a link the server acts on the running editor.
    explicit DdeServer(DdeEditorLink* link = nullptr);
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Start-up: initialises the instance and registers the service. A failed initialisation
    // shows a box and the editor runs without the service; a failed registration (the name is
    // taken by another editor of this user) is told on stderr and in the error log.
    void Start();
    // DdeUninitialize; a second call does nothing.
    void Stop();
    bool Running() const { return instance != 0; }

    // The callback given to the DDE service: handles one transaction of the running server.
    static DdeData DdeCallback(unsigned type, unsigned format, DdeConversation conv, DdeString hsz1,
                               DdeString hsz2, DdeData data, uintptr_t data1, uintptr_t data2);
    // Executes the stored request.
    void RunDdeAction();

    DdeInstance instance = 0;
    char topicName[DDE_NAME_CHARS] = {};
    char quitName[DDE_NAME_CHARS] = {};
    char serviceName[DDE_NAME_CHARS] = {};
    DdeString serviceHandle = 0;
    DdeString topicHandle = 0;
    DdeString quitHandle = 0;
    char storedTopic[DDE_REQUEST_CHARS] = {};
    char storedItem[DDE_REQUEST_CHARS] = {};

  private:
    DdeData Handle(unsigned type, DdeString hsz1, DdeString hsz2);
    DdeEditorLink& Link();
    // What the boxes of an action would have shown goes to the error log and the answer.
    void ReportUnattended(const std::vector<std::string>& texts);
    // The "creationVRML" action; false when it must be answered as refused.
    bool RunCreation();

    std::unique_ptr<DdeEditorLink> ownLink;
    DdeEditorLink* link = nullptr;
    bool actionRefused = false; // the stored request could not be carried out
    bool quitting = false; // "quitte" was asked: nothing more is done
};

// What a peer's item names, split as the server reads it: the text between the first pair of
// double quotes (or the whole item without quotes), then the second quoted text of the rest (or
// the rest itself without quotes).
void DdeSplitItem(const std::string& item, std::string& first, std::string& second);

// A peer's path in the system's form before it steers a file: '/' becomes '\', doubled
// separators and "." are folded and ".." cancels the folder before it. False for a path
// holding control characters.
bool DdeNormalisePath(const std::string& path, std::string& out);

// The file name of path after its last '\', cut at its last '.'.
std::string DdeBaseName(const std::string& path);
