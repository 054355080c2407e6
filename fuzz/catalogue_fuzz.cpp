// BuildCatalogue over arbitrary directories: names of any bytes a directory may
// hold, any attributes, counts past the cap of 225, any last drive and mask, a
// code left pending by the directory change before the build, and slots still
// holding whatever an earlier build left. Directories of up to 400 entries more
// than the input spells out cost ten times a small one; they are made for the
// inputs of the costly sample, and up to 40 more for the others.
//
// Afterwards the catalogue must be what the directory searches give: the first
// 225 sub-directories and matching files in search order, directories first,
// each group in ascending byte order, files unprobed, then the drives from A: to
// LastDrive, and every further slot empty.

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/dos_files.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"

namespace {

const char* const Masks[] = {"*.*", "*.ANS", "A*.*", "????????.???", "*.", "*", "X.Y", "*.A?S", "..", "*.*.*"};

std::string SearchName() {
    BoundedText<12> name;
    MatchName(name);
    return std::string(reinterpret_cast<const char*>(name.Chars), name.Length);
}

// A name a directory can hold: no NUL, no backslash, never "." or "..".
std::string NameFrom(const std::string& bytes) {
    std::string name;
    for (char c : bytes) name += c == 0 ? '_' : c == '\\' ? '-' : c;
    if (name.empty() || name == "." || name == "..") name = "X" + name;
    return name;
}

std::string Text(const BoundedText<12>& text) {
    return std::string(reinterpret_cast<const char*>(text.Chars), text.Length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes input(data, size);
    uint8_t flags = input.Byte();
    bool inSubdirectory = (flags & 0x01) != 0;
    bool codePending = (flags & 0x02) != 0;
    bool staleSlots = (flags & 0x04) != 0;
    bool unusableStart = (flags & 0x08) != 0;
    uint8_t lastDrive = static_cast<uint8_t>('B' + input.Byte() % 25);
    const char* mask = Masks[input.Byte() % (sizeof Masks / sizeof Masks[0])];
    uint64_t hash = InputHash(data, size);
    Choices choices(hash);
    uint32_t generated = input.Word() % (CostlyChecks(hash) ? 400 : 40);

    SimReset();
    std::string directory = inSubdirectory ? "C:\\D\\" : "C:\\";
    if (inSubdirectory) {
        SimAddDirectory("C:\\D");
        SimAddFile("C:\\ROOT.ANS", "root file");
        SimAddDirectory("C:\\ROOTDIR");
    }
    // Entries spelt out by the input: attributes, then a name of 1 to 16 bytes.
    while (!input.Empty()) {
        uint8_t attributes = input.Byte() & 0x3F;
        std::string name = NameFrom(input.Take(1 + input.Byte() % 16));
        if (attributes & AttrDirectory) {
            SimAddDirectory(directory + name, attributes);
        } else {
            SimAddFile(directory + name, "", attributes);
        }
    }
    // And many more, to pass the cap.
    for (uint32_t i = 0; i < generated; i++) {
        uint32_t kind = choices.Below(8);
        std::string name = "G" + std::to_string(choices.Below(100000)) + (kind < 4 ? ".ANS" : "");
        if (kind == 0) {
            SimAddDirectory(directory + name);
        } else {
            SimAddFile(directory + name, "", kind == 7 ? AttrHidden : 0);
        }
    }
    SimSetCurrentDirectory(inSubdirectory ? "C:\\D" : "C:\\");

    AssignText(Browser.FileMask, mask);
    AssignText(StartState.Directory, unusableStart ? "Q:\\" : "C:\\");
    Browser.LastDrive = lastDrive;
    // Drive Q: is never there: the change fails whatever the directory holds.
    if (codePending) ChangeDirectory("Q:\\");
    if (staleSlots) {
        DirEntry* slots = reinterpret_cast<DirEntry*>(CatalogueRoom.Records);
        for (uint16_t i = 0; i < CatalogueRoom.MostEntries + CatalogueDriveEntries; i++) {
            slots[i].Kind = static_cast<EntryKind>(choices.Below(256));
            slots[i].SauceProbed = static_cast<uint8_t>(choices.Below(256));
            slots[i].Name.Length = static_cast<uint8_t>(choices.Below(13));
        }
    }

    BuildCatalogue();

    // What the searches give, in the directory the build ended in.
    std::vector<std::string> directories, files;
    FindFirstMatch(codePending ? TextRef(mask) : TextRef("*.*"), AttrDirectory);
    while (LastFindError == 0) {
        if ((SearchRecord.Attribute & AttrDirectory) && SearchName() != ".") directories.push_back(SearchName());
        FindNextMatch();
    }
    FindFirstMatch(mask, AttrReadOnly);
    while (LastFindError == 0) {
        files.push_back(SearchName());
        FindNextMatch();
    }
    // Of more than the catalogue holds, the first in the list's order are kept.
    std::sort(directories.begin(), directories.end());
    std::sort(files.begin(), files.end());
    size_t most = CatalogueRoom.MostEntries;
    FUZZ_CHECK(Catalogue.Cut == (directories.size() + files.size() > most));
    if (directories.size() > most) directories.resize(most);
    if (directories.size() + files.size() > most) files.resize(most - directories.size());

    size_t count = directories.size() + files.size() + (lastDrive - 'A' + 1);
    FUZZ_CHECK(Catalogue.EntryCount == count);
    FUZZ_CHECK(Catalogue.EntryCount >= 2 && Catalogue.EntryCount <= 251);
    size_t slot = 0;
    for (const std::string& name : directories) {
        FUZZ_CHECK(Catalogue.Entries[slot].Kind == EntryKind::Directory);
        FUZZ_CHECK(Text(Catalogue.Entries[slot].Name) == name);
        slot++;
    }
    for (const std::string& name : files) {
        FUZZ_CHECK(Catalogue.Entries[slot].Kind == EntryKind::PlainFile);
        FUZZ_CHECK(Catalogue.Entries[slot].SauceProbed == 0);
        FUZZ_CHECK(Text(Catalogue.Entries[slot].Name) == name);
        slot++;
    }
    for (char letter = 'A'; letter <= static_cast<char>(lastDrive); letter++) {
        FUZZ_CHECK(Catalogue.Entries[slot].Kind == EntryKind::Drive);
        FUZZ_CHECK(Text(Catalogue.Entries[slot].Name) == std::string(1, letter) + ":");
        slot++;
    }
    for (; slot < Catalogue.Slots; slot++) FUZZ_CHECK(Catalogue.Entries[slot].Kind == EntryKind::EmptySlot);
    EndRun();
    return 0;
}
