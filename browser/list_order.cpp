// The order the list shows the catalogue in, where the machine keeps long names:
// ".." and the directories first by name, then the files by the sort key (their
// name, a field of their SAUCE record, their date or size), those without the key
// after those with it, each tie in name order. The filter keeps the entries whose
// name or record holds its text; the drives are not listed, a Linux disk being
// one drive. Where no long names are kept, the list is the catalogue as it stands.

#include "browser/browser.h"

#include "platform/sauce_record.h"

static uint8_t Folded(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Case-folded first, then byte for byte, so that names differing only in case keep
// one order.
static int CompareFolded(TextRef a, TextRef b) {
    for (int pass = 0; pass < 2; pass++) {
        for (uint8_t i = 0; i < a.Length && i < b.Length; i++) {
            uint8_t x = pass == 0 ? Folded(a.Chars[i]) : a.Chars[i];
            uint8_t y = pass == 0 ? Folded(b.Chars[i]) : b.Chars[i];
            if (x != y) return x < y ? -1 : 1;
        }
        if (a.Length != b.Length) return a.Length < b.Length ? -1 : 1;
    }
    return 0;
}

// A field of the slot's SAUCE record without the spaces and zero bytes that pad
// it; empty for an entry without a record.
static TextRef RecordField(uint16_t slot, uint8_t offset, uint8_t length) {
    const DirEntry& entry = Catalogue.Entries[slot];
    if (entry.Kind != EntryKind::SauceFile) return TextRef(entry.TailBytes, 0);
    const uint8_t* field = entry.TailBytes + offset;
    while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0)) length--;
    return TextRef(field, length);
}

static TextRef SortField(uint16_t slot) {
    switch (Browser.ListSort) {
        case SortKey::ByTitle:
            return RecordField(slot, SauceTitleOffset, SauceTitleLength);
        case SortKey::ByAuthor:
            return RecordField(slot, SauceAuthorOffset, SauceAuthorLength);
        default:
            return RecordField(slot, SauceGroupOffset, SauceGroupLength);
    }
}

// CCYYMMDD as a number: the record's date where it holds eight digits, else the
// file's own date.
static uint32_t DateOf(uint16_t slot) {
    const DirEntry& entry = Catalogue.Entries[slot];
    if (entry.Kind == EntryKind::SauceFile) {
        uint32_t date = 0;
        uint8_t i = 0;
        for (; i < SauceDateLength; i++) {
            uint8_t c = entry.TailBytes[SauceDateOffset + i];
            if (c < '0' || c > '9') break;
            date = date * 10 + (c - '0');
        }
        if (i == SauceDateLength && date > 0) return date;
    }
    uint16_t dos = FactsOf(slot).Date;
    return (1980u + (dos >> 9)) * 10000u + ((dos >> 5) & 15u) * 100u + (dos & 31u);
}

static bool IsDotDot(uint16_t slot) {
    const DirEntry& entry = Catalogue.Entries[slot];
    return entry.Kind == EntryKind::Directory && entry.Name.Length == 2 && entry.Name.Chars[0] == '.' &&
           entry.Name.Chars[1] == '.';
}

static uint8_t GroupOf(uint16_t slot) {
    return IsDotDot(slot) ? 0 : Catalogue.Entries[slot].Kind == EntryKind::Directory ? 1 : 2;
}

// Negative when slot a is shown before slot b.
static int CompareSlots(uint16_t a, uint16_t b) {
    uint8_t groupA = GroupOf(a), groupB = GroupOf(b);
    if (groupA != groupB) return groupA < groupB ? -1 : 1;
    if (groupA == 2 && Browser.ListSort != SortKey::ByName) {
        int order = 0;
        if (Browser.ListSort == SortKey::ByDate || Browser.ListSort == SortKey::BySize) {
            uint32_t x = Browser.ListSort == SortKey::ByDate ? DateOf(a) : FactsOf(a).Size;
            uint32_t y = Browser.ListSort == SortKey::ByDate ? DateOf(b) : FactsOf(b).Size;
            order = x == y ? 0 : x < y ? -1 : 1;
        } else {
            TextRef x = SortField(a), y = SortField(b);
            if ((x.Length == 0) != (y.Length == 0)) return x.Length == 0 ? 1 : -1;
            order = CompareFolded(x, y);
        }
        if (order != 0) return order;
    }
    int order = CompareFolded(ShownNameOf(a), ShownNameOf(b));
    if (order != 0) return order;
    return a < b ? -1 : a > b ? 1 : 0;
}

// A heap sort of the order's first count slots: no room beyond the order itself.
static void SiftDown(uint16_t* order, uint16_t top, uint16_t count) {
    for (;;) {
        uint32_t child = 2u * top + 1;
        if (child >= count) return;
        if (child + 1 < count && CompareSlots(order[child], order[child + 1]) < 0) child++;
        if (CompareSlots(order[top], order[child]) >= 0) return;
        uint16_t held = order[top];
        order[top] = order[child];
        order[child] = held;
        top = static_cast<uint16_t>(child);
    }
}

static void SortOrder(uint16_t* order, uint16_t count) {
    for (uint16_t i = count / 2; i-- > 0;) SiftDown(order, i, count);
    for (uint16_t end = count; end > 1; end--) {
        uint16_t held = order[0];
        order[0] = order[end - 1];
        order[end - 1] = held;
        SiftDown(order, 0, static_cast<uint16_t>(end - 1));
    }
}

static bool Contains(TextRef text, TextRef part) {
    if (part.Length == 0) return true;
    for (uint16_t at = 0; at + part.Length <= text.Length; at++) {
        uint8_t i = 0;
        while (i < part.Length && Folded(text.Chars[at + i]) == Folded(part.Chars[i])) i++;
        if (i == part.Length) return true;
    }
    return false;
}

static bool Kept(uint16_t slot) {
    const DirEntry& entry = Catalogue.Entries[slot];
    if (entry.Kind == EntryKind::Drive || entry.Kind == EntryKind::EmptySlot) return false;
    if (IsDotDot(slot) || Browser.ListFilter.Length == 0) return true;
    if (Contains(ShownNameOf(slot), Browser.ListFilter)) return true;
    if (entry.Kind == EntryKind::Directory) return false;
    ProbeSlot(slot);
    return Contains(RecordField(slot, SauceTitleOffset, SauceTitleLength), Browser.ListFilter) ||
           Contains(RecordField(slot, SauceAuthorOffset, SauceAuthorLength), Browser.ListFilter) ||
           Contains(RecordField(slot, SauceGroupOffset, SauceGroupLength), Browser.ListFilter);
}

void ArrangeList() {
    if (!LongNamesKept()) {
        Browser.ListedCount = Catalogue.EntryCount;
        return;
    }
    uint16_t* order = CatalogueRoom.Order;
    uint16_t count = 0;
    for (uint16_t slot = 0; slot < Catalogue.EntryCount; slot++) {
        if (Browser.ListSort != SortKey::ByName && Browser.ListSort != SortKey::BySize) ProbeSlot(slot);
        if (Kept(slot)) order[count++] = slot;
    }
    SortOrder(order, count);
    Browser.ListedCount = count;
}

static bool BeginsWith(TextRef text, TextRef start) {
    if (start.Length > text.Length) return false;
    for (uint8_t i = 0; i < start.Length; i++) {
        if (Folded(text.Chars[i]) != Folded(start.Chars[i])) return false;
    }
    return true;
}

int16_t FindListed(TextRef text) {
    for (int pass = 0; pass < 2; pass++) {
        for (uint16_t i = 0; i < Browser.ListedCount; i++) {
            uint16_t slot = SlotAt(static_cast<int16_t>(i));
            TextRef field = pass == 0 ? ShownNameOf(slot) : RecordField(slot, SauceTitleOffset, SauceTitleLength);
            if (BeginsWith(field, text)) return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t ListIndexOf(uint16_t slot) {
    for (uint16_t i = 0; i < Browser.ListedCount; i++) {
        if (SlotAt(static_cast<int16_t>(i)) == slot) return static_cast<int16_t>(i);
    }
    return -1;
}
