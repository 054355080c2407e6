// Directory searches (int 21h find first / find next). Find first lists the
// directory into a slot of a small table; the 21 bytes DOS keeps in the search
// record name the slot and the position in it, so searches may be interleaved.
// A record whose slot has since been taken by later searches ends with "no more
// files".

#include <string.h>

#include "platform/emulated/dos_disk.h"
#include "platform/emulated/dos_names.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/machine.h"

struct HostSearch {
    uint16_t Serial;  // 0: never used
    std::string Directory;
    std::vector<HostEntry> Entries;
};

// More searches at once than the system ever keeps.
const int SearchSlots = 8;

static struct {
    HostSearch Slots[SearchSlots];
    uint8_t NextSlot;
    uint16_t LastSerial;
} Searches;

const uint8_t SearchMark = 0xD5;

struct SearchState {
    uint8_t Mark;
    uint8_t Slot;
    uint16_t Serial;
    uint16_t Position;
    uint8_t Mask;
    char Fields[11];  // the pattern's last component in field form
} __attribute__((packed));

static uint8_t SearchFrom(DosSearchRecord& record) {
    SearchState state = SearchStateOf<SearchState>(record);
    if (state.Mark != SearchMark || state.Slot >= SearchSlots) return DosNoMoreFiles;
    const HostSearch& search = Searches.Slots[state.Slot];
    if (search.Serial != state.Serial) return DosNoMoreFiles;
    uint8_t code = DosNoMoreFiles;
    while (state.Position < search.Entries.size()) {
        const HostEntry& entry = search.Entries[state.Position++];
        if (!MatchesFieldForm(entry.DosName.c_str(), state.Fields)) continue;
        HostEntryInfo info;
        if (!InspectEntry(search.Directory, entry.RealName, info) || !SelectedByMask(info.Attribute, state.Mask))
            continue;
        FillMatch(record, entry.DosName.c_str(), info.Attribute, info.Time, info.Date, info.Size);
        code = 0;
        break;
    }
    KeepSearchState(record, state);
    return code;
}

uint8_t DosFindFirst(const char* pattern, uint8_t mask, DosSearchRecord& record) {
    // A failed start leaves nothing for find next to continue.
    memset(record.Reserved, 0, sizeof record.Reserved);
    std::string directory, last;
    uint8_t code = ResolveDosParent(pattern, directory, last);
    if (code == DosInvalidDrive) return DosPathNotFound;  // as find first reports a bad drive
    if (code != 0) return code;
    // Exactly the label bit asks for the volume label alone, and C: has none.
    if (mask == AttrVolumeLabel) return DosNoMoreFiles;
    uint8_t slot = Searches.NextSlot;
    Searches.NextSlot = static_cast<uint8_t>((slot + 1) % SearchSlots);
    HostSearch& search = Searches.Slots[slot];
    if (++Searches.LastSerial == 0) Searches.LastSerial = 1;
    search.Serial = Searches.LastSerial;
    search.Directory = directory;
    if (!ListDirectory(directory, search.Entries)) {
        search.Serial = 0;
        return DosAccessDenied;
    }
    SearchState state{};
    state.Mark = SearchMark;
    state.Slot = slot;
    state.Serial = search.Serial;
    state.Position = 0;
    state.Mask = mask;
    ToFieldForm(last.c_str(), state.Fields);
    KeepSearchState(record, state);
    return SearchFrom(record);
}

uint8_t DosFindNext(DosSearchRecord& record) { return SearchFrom(record); }

static void AssignShown(BoundedText<255>& text, const std::string& shown) {
    size_t count = shown.size() < 255 ? shown.size() : 255;
    AssignText(text, TextRef(reinterpret_cast<const uint8_t*>(shown.data()), static_cast<uint8_t>(count)));
}

// The match is the entry the search stepped past last.
bool DosMatchLongName(const DosSearchRecord& record, BoundedText<255>& name) {
    SearchState state = SearchStateOf<SearchState>(record);
    if (state.Mark != SearchMark || state.Slot >= SearchSlots || state.Position == 0) return false;
    const HostSearch& search = Searches.Slots[state.Slot];
    if (search.Serial != state.Serial || state.Position > search.Entries.size()) return false;
    AssignShown(name, ShownName(search.Entries[state.Position - 1].RealName));
    return true;
}

bool DosMatchOwnName(const DosSearchRecord& record, BoundedText<255>& name) {
    SearchState state = SearchStateOf<SearchState>(record);
    if (state.Mark != SearchMark || state.Slot >= SearchSlots || state.Position == 0) return false;
    const HostSearch& search = Searches.Slots[state.Slot];
    if (search.Serial != state.Serial || state.Position > search.Entries.size()) return false;
    const std::string& real = search.Entries[state.Position - 1].RealName;
    bool ascii = true;
    for (char c : real) ascii = ascii && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    if (ascii) return false;
    AssignShown(name, real);
    return true;
}

bool DosLongCurrentDirectory(BoundedText<255>& path) {
    std::string shown = ShownName(CurrentLinuxDirectory());
    // A path too long for the line keeps its end, where the user is.
    if (shown.size() > 255) shown = "..." + shown.substr(shown.size() - 252);
    AssignShown(path, shown);
    return true;
}
