// The simulated disk: a virtual DOS file system with directories, files,
// attributes and injected failures, served through the int 21h calls of machine.h
// with DOS's results and error codes.

#include "platform/sim/sim_disks.h"

#include <string.h>

#include <memory>
#include <unordered_map>

#include "platform/emulated/dos_disk.h"
#include "platform/emulated/dos_names.h"
#include "platform/command_line.h"
#include "platform/machine.h"

struct SimNode {
    std::string Name;  // as stored, "PIC.ANS"
    uint8_t Attributes;
    std::shared_ptr<const std::string> Bytes;         // null for none
    int Parent;                                       // -1 for a root
    std::vector<int> Children;                        // directory order: the order of creation
    std::unordered_map<std::string, int> ChildNamed;  // the first child of each name
    uint8_t FailOpen;
    uint8_t FailRead;
    uint32_t FailReadAfter;
};

struct SimDrive {
    SimDriveState State;
    int32_t Capacity;
    bool ReadOnlyMedium;
    int Root;
    int Current;
};

struct SimFile {
    int Node;
    uint32_t Position;
};

static struct {
    std::vector<SimNode> Nodes;
    SimDrive Drives[26];
    uint8_t CurrentDrive;
    HandleTable<SimFile> Handles;
    std::vector<SimOpen> Opens;
    std::string CommandTail;
    std::vector<std::pair<std::string, std::string>> Pictures;  // the command line's pictures: path, name shown
} Disk;

// The disk as SimMarkDisks found it.
static struct {
    bool Made;
    size_t Nodes;
    SimDrive Drives[26];
    uint8_t CurrentDrive;
} Mark;

static int NewNode(const std::string& name, uint8_t attributes, int parent) {
    SimNode node{};
    node.Name = name;
    node.Attributes = attributes;
    node.Parent = parent;
    Disk.Nodes.push_back(std::move(node));
    int index = static_cast<int>(Disk.Nodes.size()) - 1;
    if (parent >= 0) {
        Disk.Nodes[parent].Children.push_back(index);
        Disk.Nodes[parent].ChildNamed.emplace(name, index);
    }
    return index;
}

static uint32_t SizeOf(const SimNode& node) { return node.Bytes ? static_cast<uint32_t>(node.Bytes->size()) : 0; }

// A folder shown by its long path (SimNameLongFolder).
static std::string LongDosFolder, LongLinuxFolder;

void ResetSimDisks() {
    LongDosFolder.clear();
    LongLinuxFolder.clear();
    Mark.Made = false;
    Disk.Nodes.clear();
    for (int d = 0; d < 26; d++) {
        Disk.Drives[d] = SimDrive{SimDriveAbsent, 0, false, -1, -1};
    }
    Disk.Handles.CloseAll();
    Disk.Opens.clear();
    Disk.CommandTail.clear();
    Disk.Pictures.clear();
    SimSetDrive('C', SimDrivePresent);
    Disk.CurrentDrive = 2;
}

void SimMarkDisks() {
    Mark.Made = true;
    Mark.Nodes = Disk.Nodes.size();
    memcpy(Mark.Drives, Disk.Drives, sizeof Mark.Drives);
    Mark.CurrentDrive = Disk.CurrentDrive;
}

// Nodes made after the mark come last, each also the last child of its parent.
bool SimRewindDisks() {
    if (!Mark.Made) {
        ResetSimDisks();
        return false;
    }
    while (Disk.Nodes.size() > Mark.Nodes) {
        int index = static_cast<int>(Disk.Nodes.size()) - 1;
        int parent = Disk.Nodes[index].Parent;
        if (parent >= 0) {
            SimNode& directory = Disk.Nodes[parent];
            directory.Children.pop_back();
            auto named = directory.ChildNamed.find(Disk.Nodes[index].Name);
            if (named != directory.ChildNamed.end() && named->second == index) directory.ChildNamed.erase(named);
        }
        Disk.Nodes.pop_back();
    }
    memcpy(Disk.Drives, Mark.Drives, sizeof Disk.Drives);
    Disk.CurrentDrive = Mark.CurrentDrive;
    Disk.Handles.CloseAll();
    Disk.Opens.clear();
    Disk.CommandTail.clear();
    Disk.Pictures.clear();
    return true;
}

std::string SimDiskState() {
    std::string state = "drive " + std::to_string(Disk.CurrentDrive) + ", " + std::to_string(Disk.Handles.OpenCount()) +
                        " open, " + std::to_string(Disk.Opens.size()) + " opens, tail \"" + Disk.CommandTail + "\"";
    for (int d = 0; d < 26; d++) {
        const SimDrive& drive = Disk.Drives[d];
        if (drive.State == SimDriveAbsent && drive.Root < 0) continue;
        state += std::string(", ") + static_cast<char>('A' + d) + ": " + std::to_string(drive.State) + " " +
                 std::to_string(drive.Capacity) + (drive.ReadOnlyMedium ? " read-only" : "") + " root " +
                 std::to_string(drive.Root) + " at " + std::to_string(drive.Current);
    }
    for (const SimNode& node : Disk.Nodes) {
        state += ", node \"" + node.Name + "\" " + std::to_string(node.Attributes) + " of " +
                 std::to_string(node.Parent) + ", " + std::to_string(SizeOf(node)) + " bytes, " +
                 std::to_string(node.Children.size()) + " children";
    }
    return state;
}

static int DriveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') letter -= 32;
    return letter - 'A';
}

void SimSetDrive(char letter, SimDriveState state, int32_t capacity) {
    SimDrive& drive = Disk.Drives[DriveIndex(letter)];
    drive.State = state;
    drive.Capacity = capacity;
    if (drive.Root < 0) {
        drive.Root = NewNode("", 0x10, -1);
        drive.Current = drive.Root;
    }
}

void SimSetReadOnlyMedium(char letter, bool readOnly) { Disk.Drives[DriveIndex(letter)].ReadOnlyMedium = readOnly; }

// ---- names and paths ----

static int FindChild(int directory, const std::string& storedName) {
    const std::unordered_map<std::string, int>& named = Disk.Nodes[directory].ChildNamed;
    auto child = named.find(storedName);
    return child == named.end() ? -1 : child->second;
}

static std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// A path as DOS takes it: an optional drive, then from the root ("\") or from the
// drive's current directory. Every component but the last must be a directory;
// the last is handed back raw. Gives 0, 15 (invalid drive), 152 (not ready) or 3.
static uint8_t ResolveParent(const char* path, int& drive, int& directory, std::string& last) {
    std::string text(path);
    drive = Disk.CurrentDrive;
    if (text.size() >= 2 && text[1] == ':') {
        drive = DriveIndex(text[0]);
        text = text.substr(2);
    }
    if (drive < 0 || drive >= 26 || Disk.Drives[drive].State == SimDriveAbsent) return DosInvalidDrive;
    if (Disk.Drives[drive].State == SimDriveNotReady) return DosDriveNotReady;
    directory = Disk.Drives[drive].Current;
    if (!text.empty() && text[0] == '\\') {
        directory = Disk.Drives[drive].Root;
        text = text.substr(1);
    }
    std::vector<std::string> parts = Components(text);
    last = parts.back();
    parts.pop_back();
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            if (Disk.Nodes[directory].Parent < 0) return DosPathNotFound;
            directory = Disk.Nodes[directory].Parent;
            continue;
        }
        char stored[13];
        ToStoredName(part.c_str(), stored);
        int child = FindChild(directory, stored);
        if (child < 0 || !(Disk.Nodes[child].Attributes & AttrDirectory)) return DosPathNotFound;
        directory = child;
    }
    return 0;
}

// The node a whole path names, directories and files alike; "" and "\" name
// directories themselves.
static uint8_t ResolveNode(const char* path, int& drive, int& node) {
    int directory;
    std::string last;
    uint8_t code = ResolveParent(path, drive, directory, last);
    if (code != 0) return code;
    if (last.empty() || last == ".") {
        node = directory;
        return 0;
    }
    if (last == "..") {
        if (Disk.Nodes[directory].Parent < 0) return DosPathNotFound;
        node = Disk.Nodes[directory].Parent;
        return 0;
    }
    char stored[13];
    ToStoredName(last.c_str(), stored);
    node = FindChild(directory, stored);
    return node < 0 ? DosFileNotFound : 0;
}

static std::string PathOf(int drive, int node) {
    std::string path;
    while (Disk.Nodes[node].Parent >= 0) {
        path = "\\" + Disk.Nodes[node].Name + path;
        node = Disk.Nodes[node].Parent;
    }
    return std::string(1, static_cast<char>('A' + drive)) + ":" + (path.empty() ? "\\" : path);
}

// ---- setting up ----

static int MakePath(const std::string& path, uint8_t attributes, bool directory,
                    std::shared_ptr<const std::string> bytes) {
    int drive = DriveIndex(path[0]);
    if (Disk.Drives[drive].Root < 0) SimSetDrive(path[0], SimDrivePresent);
    std::vector<std::string> parts = Components(path.substr(3));
    int node = Disk.Drives[drive].Root;
    for (size_t i = 0; i < parts.size(); i++) {
        bool lastPart = i + 1 == parts.size();
        int child = FindChild(node, parts[i]);
        if (child < 0) {
            if (lastPart && !directory) {
                child = NewNode(parts[i], attributes, node);
                Disk.Nodes[child].Bytes = bytes;
            } else {
                child = NewNode(parts[i], lastPart ? (attributes | AttrDirectory) : AttrDirectory, node);
            }
        } else if (lastPart) {
            Disk.Nodes[child].Attributes = directory ? (attributes | AttrDirectory) : attributes;
            Disk.Nodes[child].Bytes = bytes;
        }
        node = child;
    }
    return node;
}

void SimAddDirectory(const std::string& path, uint8_t attributes) { MakePath(path, attributes, true, nullptr); }

// Empty files share one empty text: directories of many names need no more.
void SimAddFile(const std::string& path, const std::string& bytes, uint8_t attributes) {
    static const std::shared_ptr<const std::string> Empty = std::make_shared<const std::string>();
    MakePath(path, attributes, false, bytes.empty() ? Empty : std::make_shared<const std::string>(bytes));
}

void SimAddFile(const std::string& path, std::shared_ptr<const std::string> bytes, uint8_t attributes) {
    MakePath(path, attributes, false, std::move(bytes));
}

static int ExistingNode(const std::string& path) {
    int drive, node;
    return ResolveNode(path.c_str(), drive, node) == 0 ? node : -1;
}

void SimSetCurrentDirectory(const std::string& path) {
    int drive = DriveIndex(path[0]);
    int node = ExistingNode(path.size() <= 3 ? path.substr(0, 2) + "\\" : path);
    if (node < 0) return;
    Disk.CurrentDrive = static_cast<uint8_t>(drive);
    Disk.Drives[drive].Current = node;
}

std::string SimCurrentDirectory() { return SimDriveDirectory(static_cast<char>('A' + Disk.CurrentDrive)); }

std::string SimDriveDirectory(char letter) {
    int drive = DriveIndex(letter);
    if (Disk.Drives[drive].Root < 0) return std::string(1, letter) + ":\\";
    return PathOf(drive, Disk.Drives[drive].Current);
}

void SimFailOpen(const std::string& path, uint8_t code) {
    int node = ExistingNode(path);
    if (node >= 0) Disk.Nodes[node].FailOpen = code;
}

void SimFailRead(const std::string& path, uint8_t code, uint32_t afterBytes) {
    int node = ExistingNode(path);
    if (node >= 0) {
        Disk.Nodes[node].FailRead = code;
        Disk.Nodes[node].FailReadAfter = afterBytes;
    }
}

const std::vector<SimOpen>& SimOpens() { return Disk.Opens; }

int SimOpenHandles() { return Disk.Handles.OpenCount(); }

void SimSetCommandLine(const std::string& tail) { Disk.CommandTail = tail; }

void SimSetPictureList(const std::vector<std::pair<std::string, std::string>>& pictures) { Disk.Pictures = pictures; }

uint16_t ListedPictureCount() { return static_cast<uint16_t>(Disk.Pictures.size()); }

void ListedPicture(uint16_t i, BoundedText<255>& path, BoundedText<64>& shown) {
    path.Length = 0;
    shown.Length = 0;
    if (i >= Disk.Pictures.size()) return;
    const std::string& p = Disk.Pictures[i].first;
    const std::string& n = Disk.Pictures[i].second;
    AssignText(path, TextRef(reinterpret_cast<const uint8_t*>(p.data()), static_cast<uint8_t>(p.size())));
    AssignText(shown, TextRef(reinterpret_cast<const uint8_t*>(n.data()), static_cast<uint8_t>(n.size())));
}

void DosCommandTail(BoundedText<127>& tail) {
    AssignText(tail, TextRef(reinterpret_cast<const uint8_t*>(Disk.CommandTail.data()),
                             static_cast<uint8_t>(Disk.CommandTail.size() > 127 ? 127 : Disk.CommandTail.size())));
}

// The simulated disk keeps DOS's names only; its directories may be given the
// long path of a Linux folder they mirror.
void SimNameLongFolder(const std::string& dosFolder, const std::string& linuxFolder) {
    LongDosFolder = dosFolder;
    LongLinuxFolder = linuxFolder;
}

bool DosFailureText(BoundedText<80>&) { return false; }
bool DosMatchOwnName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosMatchLongName(const DosSearchRecord&, BoundedText<255>&) { return false; }

bool DosLongCurrentDirectory(BoundedText<255>& path) {
    std::string current = SimCurrentDirectory();
    if (LongDosFolder.empty() || current.compare(0, LongDosFolder.size(), LongDosFolder) != 0) return false;
    std::string shown = LongLinuxFolder + current.substr(LongDosFolder.size());
    for (char& c : shown) {
        if (c == '\\') c = '/';
    }
    AssignText(path, TextRef(reinterpret_cast<const uint8_t*>(shown.data()),
                             static_cast<uint8_t>(shown.size() < 255 ? shown.size() : 255)));
    return true;
}

// ---- int 21h ----

uint8_t DosCurrentDrive() { return Disk.CurrentDrive; }

// A drive that exists can be selected even when it holds no medium.
void DosSelectDrive(uint8_t drive) {
    if (drive < 26 && Disk.Drives[drive].State != SimDriveAbsent) Disk.CurrentDrive = drive;
}

uint8_t DosGetDirectory(uint8_t drive, char path[64]) {
    int d = drive == 0 ? Disk.CurrentDrive : drive - 1;
    path[0] = 0;
    if (d < 0 || d >= 26 || Disk.Drives[d].State == SimDriveAbsent) return DosInvalidDrive;
    if (Disk.Drives[d].State == SimDriveNotReady) return DosDriveNotReady;
    std::string full = PathOf(d, Disk.Drives[d].Current).substr(3);
    strncpy(path, full.c_str(), 63);
    path[63] = 0;
    return 0;
}

// A path on a drive that does not exist is a path not found for DOS's path calls
// (change directory, open, find first); only the calls that take a drive number
// report an invalid drive.
uint8_t DosChangeDirectory(const char* path) {
    int drive, node;
    uint8_t code = ResolveNode(path, drive, node);
    if (code == DosFileNotFound || code == DosInvalidDrive) return DosPathNotFound;
    if (code != 0) return code;
    if (!(Disk.Nodes[node].Attributes & AttrDirectory)) return DosPathNotFound;
    Disk.Drives[drive].Current = node;
    return 0;
}

int32_t DosDriveCapacity(uint8_t drive) {
    int d = drive == 0 ? Disk.CurrentDrive : drive - 1;
    if (d < 0 || d >= 26 || Disk.Drives[d].State != SimDrivePresent) return -1;
    return Disk.Drives[d].Capacity;
}

// The search state lives in the 21 bytes DOS keeps in the record: the drive, the
// directory, the next position in it, the mask and the pattern's field form.
struct SearchState {
    uint8_t Drive;
    uint16_t Directory;
    uint16_t Position;
    uint8_t Mask;
    char Fields[11];
} __attribute__((packed));

static uint8_t SearchFrom(DosSearchRecord& record) {
    SearchState state = SearchStateOf<SearchState>(record);
    const SimNode& directory = Disk.Nodes[state.Directory];
    // A sub-directory begins with its "." and ".." entries.
    int dots = directory.Parent >= 0 ? 2 : 0;
    for (;;) {
        int position = state.Position++;
        if (position >= dots + static_cast<int>(directory.Children.size())) break;
        std::string name;
        uint8_t attributes = AttrDirectory;
        uint32_t size = 0;
        if (position < dots) {
            name = position == 0 ? "." : "..";
        } else {
            const SimNode& node = Disk.Nodes[directory.Children[position - dots]];
            name = node.Name;
            attributes = node.Attributes;
            size = SizeOf(node);
        }
        if (!SelectedByMask(attributes, state.Mask)) continue;
        if (!MatchesFieldForm(name.c_str(), state.Fields)) continue;
        KeepSearchState(record, state);
        FillMatch(record, name.c_str(), attributes, 0, 0, size);
        return 0;
    }
    KeepSearchState(record, state);
    return DosNoMoreFiles;
}

uint8_t DosFindFirst(const char* pattern, uint8_t mask, DosSearchRecord& record) {
    int drive, directory;
    std::string last;
    uint8_t code = ResolveParent(pattern, drive, directory, last);
    if (code == DosInvalidDrive) return DosPathNotFound;
    if (code != 0) return code;
    SearchState state{};
    state.Drive = static_cast<uint8_t>(drive);
    state.Directory = static_cast<uint16_t>(directory);
    state.Position = 0;
    state.Mask = mask;
    ToFieldForm(last.c_str(), state.Fields);
    memset(record.Reserved, 0, sizeof record.Reserved);
    KeepSearchState(record, state);
    return SearchFrom(record);
}

uint8_t DosFindNext(DosSearchRecord& record) { return SearchFrom(record); }

uint8_t DosOpen(const char* name, uint8_t access, uint16_t& handle) {
    int drive, node;
    uint8_t code = ResolveNode(name, drive, node);
    if (code == DosInvalidDrive) code = DosPathNotFound;
    bool found = code == 0;
    if (found) {
        const SimNode& file = Disk.Nodes[node];
        if (file.Attributes & (AttrDirectory | AttrVolumeLabel)) {
            code = DosAccessDenied;
        } else if (file.FailOpen) {
            code = file.FailOpen;
        } else if (access != 0 && ((file.Attributes & AttrReadOnly) || Disk.Drives[drive].ReadOnlyMedium)) {
            code = DosAccessDenied;
        } else {
            code = Disk.Handles.Open(SimFile{node, 0}, handle);
        }
    }
    Disk.Opens.push_back(SimOpen{found ? PathOf(drive, node) : std::string(name), access, code});
    return code;
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    SimFile* h = Disk.Handles.Find(handle);
    if (!h) return DosInvalidHandle;
    const SimNode& file = Disk.Nodes[h->Node];
    if (file.FailRead && h->Position >= file.FailReadAfter) return file.FailRead;
    uint32_t size = SizeOf(file);
    uint32_t available = h->Position < size ? size - h->Position : 0;
    done = static_cast<uint16_t>(available < count ? available : count);
    if (done) memcpy(buffer, file.Bytes->data() + h->Position, done);
    h->Position += done;
    return 0;
}

uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    SimFile* h = Disk.Handles.Find(handle);
    if (!h) return DosInvalidHandle;
    uint8_t code = SeekPosition(h->Position, SizeOf(Disk.Nodes[h->Node]), offset, origin);
    position = h->Position;
    return code;
}

uint8_t DosClose(uint16_t handle) { return Disk.Handles.Close(handle); }
