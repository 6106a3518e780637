// The DDE server: start-up and stop, the callback with its transcript, and the two actions.
#include "app/DdeServer.h"

#include "core/MessageBoxes.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"

#include <cstdio>
#include <cstring>

namespace {

DdeServer* runningServer = nullptr; // the service has no place for a pointer of ours

// The transcript of one callback: opened on entry, closed on every way out. Without the file
// the transaction is handled all the same.
class Transcript {
  public:
    // Opened for appending, so the lines of successive callbacks collect in one file.
    Transcript() : file(OsOpenFile(DDE_TRANSCRIPT, "a+")) {}
    ~Transcript() {
        if (file) {
            std::fclose(file);
        }
    }
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    void Line(const char* text) {
        if (file) {
            std::fputs(text, file);
        }
    }

  private:
    FILE* file;
};

void CopyName(char* buffer, const char* name) {
    // A longer name is cut and still terminated; the buffer must have room for DDE_NAME_CHARS
    // characters.
    std::snprintf(buffer, DDE_NAME_CHARS, "%s", name);
}

} // namespace

DdeServer::DdeServer(DdeEditorLink* given) : link(given) {}

DdeServer::~DdeServer() {
    Stop();
}

void DdeServer::Start() {
    // A non-zero instance means the server is running, so a second Start changes nothing.
    if (instance != 0) {
        return;
    }
    quitting = false;
    // The names are filled in before the service is initialised, because the string handles are
    // made from them and the callback compares against them.
    CopyName(topicName, DDE_TOPIC_CREATION);
    CopyName(quitName, DDE_TOPIC_QUIT);
    CopyName(serviceName, DDE_SERVICE_NAME);
    if (OsDdeInitialize(&instance, &DdeServer::DdeCallback, DDE_SERVER_FLAGS) != DMLERR_NO_ERROR) {
        // With the instance at 0, Stop has nothing to undo and a later Start can try again.
        instance = 0;
        OsMessageBox(DDE_INIT_FAILED_TEXT, DDE_DEFAULT_CAPTION, MB_OK);
        return;
    }
    runningServer = this;
    serviceHandle = OsDdeCreateStringHandle(instance, serviceName, CP_WINANSI);
    topicHandle = OsDdeCreateStringHandle(instance, topicName, CP_WINANSI);
    quitHandle = OsDdeCreateStringHandle(instance, quitName, CP_WINANSI);
    if (OsDdeNameService(instance, serviceHandle, 0, DNS_REGISTER) == DDE_FALSE) {
        // Clients would reach the other editor, or nothing, without a word: say so.
        const std::string text = std::string("DDE: the service \"") + serviceName +
                                 "\" is not registered, this editor runs without it: " +
                                 OsDdeRegisterError(instance);
        std::fprintf(stderr, "Zorvel: %s\n", text.c_str());
        // No link may have been set yet, so this goes through Link(), which makes one when needed.
        // The server stays initialised although its name is not registered.
        Link().RecordError(text);
    }
}

DdeEditorLink& DdeServer::Link() {
    // A link given to the constructor is used and stays the caller's. Otherwise one is made on
    // first need, owned by ownLink and kept for later calls.
    if (!link) {
        if (!ownLink) {
            ownLink = MakeEditorDdeLink();
        }
        link = ownLink.get();
    }
    return *link;
}

void DdeServer::Stop() {
    if (instance == 0) {
        return;
    }
    OsDdeUninitialize(instance);
    instance = 0;
    // The string handles belong to the instance that has just ended, so they are cleared with it.
    serviceHandle = topicHandle = quitHandle = 0;
    if (runningServer == this) {
        runningServer = nullptr;
    }
}

DdeData DdeServer::DdeCallback(unsigned type, unsigned, DdeConversation, DdeString hsz1,
                               DdeString hsz2, DdeData, uintptr_t, uintptr_t) {
    // The static callback finds its object through runningServer; after Stop that is null and
    // every transaction is answered with DDE_FALSE.
    return runningServer ? runningServer->Handle(type, hsz1, hsz2) : DDE_FALSE;
}

DdeData DdeServer::Handle(unsigned type, DdeString hsz1, DdeString hsz2) {
    Transcript transcript;
    switch (type) {
    case XTYP_CONNECT: {
        transcript.Line("XTYP_CONNECT \n");
        char service[DDE_CONNECT_CHARS];
        char topic[DDE_CONNECT_CHARS];
        // On a connect the service is in hsz2 and the topic in hsz1. Both must match exactly, case
        // included, and either of the two topics is accepted.
        OsDdeQueryString(instance, hsz2, service, sizeof service, CP_WINANSI);
        OsDdeQueryString(instance, hsz1, topic, sizeof topic, CP_WINANSI);
        if (std::strcmp(service, serviceName) != 0) {
            transcript.Line("pas bon service \n");
            return DDE_FALSE;
        }
        if (std::strcmp(topic, topicName) != 0 && std::strcmp(topic, quitName) != 0) {
            return DDE_FALSE;
        }
        transcript.Line("... bon Topic \n");
        return DDE_TRUE;
    }
    case XTYP_ADVSTART: {
        transcript.Line("XTYP_ADVSTART \n");
        OsDdeQueryString(instance, hsz1, storedTopic, sizeof storedTopic, CP_WINANSI);
        OsDdeQueryString(instance, hsz2, storedItem, sizeof storedItem, CP_WINANSI);
        // RunDdeAction does not clear this flag on every path, so a refusal of the previous action
        // would otherwise answer this one too.
        actionRefused = false;
        // Starting an advise loop serves as the command: the topic names the action, the item
        // carries its file names, and the work is done before the client gets its answer.
        RunDdeAction();
        return actionRefused ? DDE_FALSE : DDE_TRUE;
    }
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
        transcript.Line("XTYP_ADVREQ \n");
        char reply[16];
        const int length = std::snprintf(reply, sizeof reply, "%ld\r\n", 0L);
        // The text is "0\r\n", three characters; one more is sent so that its terminating zero
        // goes along, as CF_TEXT requires.
        return OsDdeCreateDataHandle(instance, reply, static_cast<uint32_t>(length + 1), 0, hsz2,
                                     CF_TEXT, 0);
    }
    case XTYP_ADVSTOP:
        return DDE_TRUE;
    default:
        return DDE_FALSE;
    }
}

void DdeServer::RunDdeAction() {
    // Called for its effect: from here on link is not null, and the code below and the helpers use
    // it directly.
    Link();
    // Once a quit has been accepted no further action runs; Start is what clears the flag.
    if (quitting) {
        OsDdeSetAnswerNote(instance, "nothing done: the editor is shutting down");
        actionRefused = true;
    } else if (std::strcmp(storedTopic, DDE_TOPIC_CREATION) == 0) {
        // No person waits on a DDE action: a box would stop the editor until someone came.
        UnattendedMessages boxes;
        actionRefused = !RunCreation();
        // This comes after the result has been stored, because it may turn a success into a
        // refusal, and while boxes still holds the texts.
        ReportUnattended(boxes.texts);
    } else if (std::strcmp(storedTopic, DDE_TOPIC_QUIT) == 0) {
        // The answer goes out first; the shutdown, with its end screen, follows in the
        // application's exit once the message loop has ended.
        quitting = true;
        // The note needs the instance, which Stop sets to 0, so it is set first.
        OsDdeSetAnswerNote(instance, "shutting down");
        link->Quit();
        Stop();
    }
}

void DdeServer::ReportUnattended(const std::vector<std::string>& texts) {
    if (texts.empty()) {
        return;
    }
    std::string errors;
    for (const std::string& text : texts) {
        // A box's lines become one line of the log and of the answer.
        std::string line;
        for (char c : text) {
            // "Cannot open\nwalk.orv\n" becomes "Cannot open walk.orv": line breaks turn into
            // blanks and those at the end are removed.
            line.push_back(c == '\n' || c == '\r' ? ' ' : c);
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        link->RecordError(std::string("DDE ") + storedTopic + ": " + line);
        errors += (errors.empty() ? "" : "; ") + line;
    }
    // RunCreation's own note is read before it is overwritten and put last. Two messages A and B
    // and the note "saved and exported as x" give "A; B; saved and exported as x".
    const std::string outcome = OsDdeAnswerNote(instance);
    OsDdeSetAnswerNote(instance, (errors + (outcome.empty() ? "" : "; ") + outcome).c_str());
    // Any message counts as a refusal, even when RunCreation itself succeeded.
    actionRefused = true;
}

bool DdeServer::RunCreation() {
    if (!link->HasAvatarBuilder()) {
        OsDdeSetAnswerNote(instance, "nothing done: the scene has no avatar builder");
        // True means "not refused": the client gets a positive answer, and the note tells it that
        // nothing was done.
        return true;
    }
    std::string first;
    std::string second;
    DdeSplitItem(storedItem, first, second);
    std::string firstPath;
    std::string secondPath;
    // Both names are checked before either file is opened, so a bad second name does not leave the
    // first one loaded.
    if (!DdeNormalisePath(first, firstPath) || !DdeNormalisePath(second, secondPath)) {
        OsDdeSetAnswerNote(instance, "refused: a file name holds control characters");
        return false;
    }
    link->OpenByExtension(firstPath);
    if (!secondPath.empty()) {
        link->OpenByExtension(secondPath);
    }
    // The first file alone names the result; the second is optional and has no say in it.
    const std::string baseName = DdeBaseName(firstPath);
    if (baseName.empty()) {
        OsDdeSetAnswerNote(instance, "opened; nothing saved: the first file has no name");
        return true;
    }
    switch (link->SaveAndExport(baseName)) {
    case DdeSaveOutcome::Done:
        OsDdeSetAnswerNote(instance, ("saved and exported as " + baseName).c_str());
        return true;
    case DdeSaveOutcome::Failed:
        OsDdeSetAnswerNote(instance, ("the save or the export as " + baseName + " failed").c_str());
        return false;
    case DdeSaveOutcome::Unavailable:
    // An outcome this switch does not know is answered like Unavailable: as a refusal, with the
    // files left open.
    default:
        OsDdeSetAnswerNote(
            instance, "opened; not saved nor exported: this editor cannot save and export yet");
        return false;
    }
}
